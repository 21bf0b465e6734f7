/*
 * Tests test_network_adapter and the start_network_tests run that puts its results into a shared
 * NetworkTestSlot. A local HttpTestServer serves the connectivity, public-address and download
 * requests. A FakeClock that never advances makes every speed figure use the 0.2 second floor. The
 * cases cover a passing run, the text for each connectivity failure, an adapter that cannot bind,
 * partial results when the address lookup or the speed measurement fails, and a whole run on a
 * real engine that keeps results in adapter order.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "engine/engine_harness.hpp"
#include "net/adapter_test.hpp"
#include "net/network_tests.hpp"
#include "support/fake_clock.hpp"
#include "support/http_test_server.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::HttpTestServer;
using test::RouteConfig;

const NetworkAdapter kLoopback{"lo", IpAddress::v4(127, 0, 0, 1)};

// A local stand-in for the three endpoints.
class AdapterTests : public ::testing::Test {
protected:
    AdapterTests() {
        // The download route serves 1,000 bytes although its URL asks for 25,000,000, and the
        // expected figure comes from the bytes received.
        server_.route("/generate_204", RouteConfig{.status = 204});
        server_.route("/ip", RouteConfig{.body = "203.0.113.7\n"});
        server_.route("/__down", RouteConfig{.size = 1000});
        setup_.endpoints = AdapterTestEndpoints{server_.url("/generate_204"), server_.url("/ip"),
                                                server_.url("/__down?bytes=25000000")};
        setup_.timing.connectivity_limit = 2s;
        setup_.clock = &clock_;  // the clock stands still: every figure uses the 0.2 s floor
    }

    AdapterTestResult run(const NetworkAdapter& adapter = kLoopback) { return test_network_adapter(adapter, setup_); }

    HttpTestServer server_;
    test::FakeClock clock_;
    AdapterTestSetup setup_;
};

AdapterTestResult::Failed failed(const AdapterTestResult& result) {
    const auto* failure = std::get_if<AdapterTestResult::Failed>(&result.outcome);
    // Turns a measured outcome into a Failed with the message "<measured>", so a comparison
    // against an expected message fails readably.
    return failure ? *failure : AdapterTestResult::Failed{"<measured>"};
}

TEST_F(AdapterTests, APassingAdapterReportsLatencyPublicAddressAndSpeed) {
    const AdapterTestResult result = run();
    EXPECT_EQ(result.adapter_name, "lo");
    // 1,000 bytes in no time count over 0.2 s: 1000 x 8 / 0.2 / 1e6.
    EXPECT_EQ(result.outcome, (AdapterTestResult::Outcome{AdapterTestResult::Measured{0.04, 0, "203.0.113.7"}}));
    EXPECT_EQ(server_.requests("/__down").at(0).target, "/__down?bytes=25000000");
}

TEST_F(AdapterTests, LatencyIsTheConnectivityRequestsTime) {
    server_.route("/generate_204", RouteConfig{.status = 200, .delay = {.before_headers = 60ms}});
    // With the real clock, the 60 ms delay before headers must show in the latency; 2000 ms is the
    // fixture's connectivity limit.
    setup_.clock = nullptr;
    const auto measured = std::get<AdapterTestResult::Measured>(run().outcome);
    EXPECT_GE(measured.latency_ms, 60u);
    EXPECT_LT(measured.latency_ms, 2000u);
}

TEST_F(AdapterTests, ConnectivityFailuresHaveTheirTexts) {
    struct Case {
        const char* what;
        RouteConfig route;
        std::string message;
    };
    const std::vector<Case> cases{
        {"a status outside 2xx with its phrase", RouteConfig{.body = "busy", .status = 503}, "HTTP 503 Service Unavailable"},
        {"a code without a phrase", RouteConfig{.status = 599}, "HTTP 599 <unknown status code>"},
        {"no answer within the limit", RouteConfig{.delay = {.forever = true}}, "timed out"},
    };
    // 300 ms keeps the case that never answers short; it must end as "timed out".
    setup_.timing.connectivity_limit = 300ms;
    for (const Case& c : cases) {
        server_.route("/generate_204", c.route);
        EXPECT_EQ(failed(run()).message, c.message) << c.what;
    }
}

TEST_F(AdapterTests, ARefusedConnectionIsNoInternet) {
    std::string closed;
    {
        HttpTestServer gone;
        // The server is destroyed at the end of the block, leaving a URL where nothing accepts
        // connections.
        closed = gone.url("/generate_204");
    }
    setup_.endpoints.connectivity = closed;
    EXPECT_EQ(failed(run()).message, "no internet on this network");
    // The fixture's server gets no request, so the refused connectivity check stops the run before
    // the address and speed requests.
    EXPECT_EQ(server_.request_count(), 0u);
}

TEST_F(AdapterTests, AnAdapterThatCannotBindFailsAtOnce) {
    // Binding to no/such fails before any request is sent.
    EXPECT_EQ(failed(run(NetworkAdapter{"no/such", IpAddress::v4(10, 0, 0, 1)})).message, "couldn't use this adapter");
    EXPECT_EQ(server_.request_count(), 0u);
}

TEST_F(AdapterTests, LookupAndSpeedFailuresOnlyLeaveTheirFiguresOut) {
    // HTML around the address is not taken as an address, and an empty download gives no speed.
    // The outcome stays Measured with only those figures missing.
    server_.route("/ip", RouteConfig{.body = "<html><body>203.0.113.7</body></html>"});
    server_.route("/__down", RouteConfig{.size = 0});
    const auto html = std::get<AdapterTestResult::Measured>(run().outcome);
    EXPECT_EQ(html.public_ip, std::nullopt);
    EXPECT_EQ(html.speed_mbps, std::nullopt);

    // Surrounding white space is trimmed, and the 500 status does not stop the body being used as
    // the address.
    server_.route("/ip", RouteConfig{.body = " 2001:db8::7\r\n", .status = 500});
    server_.remove_route("/__down");  // a 404 with a short body still counts its bytes
    const auto v6 = std::get<AdapterTestResult::Measured>(run().outcome);
    EXPECT_EQ(v6.public_ip, "2001:db8::7");
    EXPECT_TRUE(v6.speed_mbps.has_value());
}

TEST(AdapterSpeedFigure, CountsAtLeastAFifthOfASecond) {
    // 0.1 s is raised to the 0.2 s floor, so 1000 x 8 / 0.2 / 1e6 = 0.04. 25,000,000 bytes in 4 s
    // give 200,000,000 / 4 / 1e6 = 50.
    EXPECT_DOUBLE_EQ(megabits_per_second(1000, 0.1), 0.04);
    EXPECT_DOUBLE_EQ(megabits_per_second(25'000'000, 4.0), 50.0);
}

// The whole run on a real engine and runtime.
TEST_F(AdapterTests, ARunFillsTheSlotInAdapterOrderAndRepaints) {
    test::EngineHarness harness(test::EngineHarness::without_scheduler());
    std::atomic<int> repaints{0};
    harness.engine->set_repaint([&] { ++repaints; });

    // The first adapter answers late, the second fails at once; the order stays the adapters'.
    server_.route("/generate_204", RouteConfig{.status = 204, .delay = {.before_headers = 150ms}});
    const NetworkAdapter unusable{"no/such", IpAddress::v4(10, 0, 0, 1)};
    NetworkTestSources sources;
    sources.list_adapters = [&] { return std::vector<NetworkAdapter>{kLoopback, unusable}; };
    sources.endpoints = setup_.endpoints;
    sources.clock = &clock_;
    auto slot = std::make_shared<NetworkTestSlot>();
    // A stale result is placed first so the test can see the slot emptied when a run starts.
    slot->replace({AdapterTestResult{AdapterTestResult::Failed{"old"}, "old"}});

    start_network_tests(slot, harness.engine, *harness.runtime, sources);
    EXPECT_FALSE(slot->copy().has_value());  // emptied at once
    ASSERT_TRUE(test::wait_until([&] { return slot->copy().has_value(); }));
    const auto results = *slot->copy();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].adapter_name, "lo");
    EXPECT_TRUE(std::holds_alternative<AdapterTestResult::Measured>(results[0].outcome));
    EXPECT_EQ(results[1], (AdapterTestResult{AdapterTestResult::Failed{"couldn't use this adapter"}, "no/such"}));
    EXPECT_TRUE(test::wait_until([&] { return repaints > 0; }));

    // With no adapters the run still fills the slot, with an empty list.
    sources.list_adapters = [] { return std::vector<NetworkAdapter>{}; };
    start_network_tests(slot, harness.engine, *harness.runtime, sources);
    ASSERT_TRUE(test::wait_until([&] { return slot->copy().has_value(); }));
    EXPECT_TRUE(slot->copy()->empty());
}

}  // namespace
}  // namespace qvn
