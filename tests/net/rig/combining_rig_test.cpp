// Connection combining over two real, rate-limited links between two network namespaces.

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "engine/engine.hpp"
#include "engine/http/http_connection.hpp"
#include "engine/new_downloads/add_requests.hpp"
#include "engine/operations.hpp"
#include "engine/task_runtime.hpp"
#include "net/network_tests.hpp"
#include "net/usable_adapters.hpp"
#include "rig/namespace_rig.hpp"
#include "support/http_test_content.hpp"
#include "support/http_test_server.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::HttpTestServer;
using test::NamespaceRig;
using test::RigAddresses;
using test::RouteConfig;

// Passed to NamespaceRig::create as the shaping rate of each of the two shaped links: 8 Mbit/s is
// 1,000,000 bytes a second.
constexpr unsigned kLinkMbit = 8;                // 1 MB/s per link
// 6,000,000 bytes at 1,000,000 bytes a second takes 6 s over one link; a quarter of it, 1,500,000
// bytes, is the share the tests below expect each link to carry.
constexpr std::uint64_t kFileSize = 6'000'000;  // about 6 s over one link

// The rig, the test server in the server's namespace, and an engine whose threads live in the
// client's namespace and list the real adapters there.
class CombiningRig : public ::testing::Test {
protected:
    // The server is created inside a scope that enters the server namespace, so its listening
    // socket stays there, and the scope's end returns this thread home. client_ then keeps the
    // thread in the client namespace for the whole test, so the engine, its threads and its
    // adapter listing are all made there. An ASSERT that fails here ends SetUp early, which is why
    // TearDown checks each pointer.
    void SetUp() override {
        auto rig = NamespaceRig::create(kLinkMbit);
        ASSERT_TRUE(rig) << rig.error();
        rig_ = std::move(*rig);
        {
            const auto inside = rig_->enter_server();
            ASSERT_TRUE(inside.entered());
            server_ = std::make_unique<HttpTestServer>("0.0.0.0");
        }
        client_ = std::make_unique<NamespaceRig::Inside>(rig_->enter_client());
        ASSERT_TRUE(client_->entered());

        EngineOptions options;
        options.data_dir = data_.path();
        options.list_adapters = list_usable_adapters;
        // Short ticks and retry delays keep the waits brief. The connectivity limit and speed
        // window bound how long each adapter test may run.
        options.timing.tick_interval = 50ms;
        options.timing.http.retry_base = 10ms;
        options.timing.http.retry_cap = 50ms;
        options.timing.adapter_test.connectivity_limit = 3s;
        options.timing.adapter_test.speed_window = 1500ms;
        auto handles = create_engine(std::move(options));
        engine_ = std::move(handles.engine);
        runtime_ = std::move(handles.runtime);
    }

    // Tears down in dependency order: engine threads stop first, then the server goes, then
    // client_ returns this thread to its own namespace. The rig goes last, since its destructor
    // deletes the namespaces that everything else used.
    void TearDown() override {
        if (runtime_) runtime_->shutdown();
        runtime_.reset();
        engine_.reset();
        server_.reset();
        client_.reset();
        rig_.reset();
    }

    void choose(std::vector<std::string> networks) {
        std::lock_guard lock(engine_->state_mutex);
        engine_->state.settings.bond_networks = true;
        engine_->state.settings.networks = std::move(networks);
    }

    std::string url(const std::string& path) const { return server_->url(path, RigAddresses::kServer); }

    // Starts a download over up to 8 connections and returns the id of the last download in the
    // state, which is taken to be the one just added.
    std::uint64_t add(const std::string& path, const std::string& name) {
        DownloadSpec spec;
        spec.url = url(path);
        spec.folder = downloads_.path();
        spec.file_name = name;
        spec.start = true;
        spec.connections = 8;
        add_download(engine_, *runtime_, std::move(spec));
        std::lock_guard lock(engine_->state_mutex);
        return engine_->state.downloads.back().id;
    }

    // Returns a copy taken under the lock, or a default Download when the id is unknown, so
    // callers can poll it without holding state_mutex.
    Download record(std::uint64_t id) {
        std::lock_guard lock(engine_->state_mutex);
        const Download* found = engine_->state.find(id);
        return found ? *found : Download{};
    }

    // Failed counts as finished too, so a broken download ends the wait at once instead of running
    // to the timeout.
    bool finished(std::uint64_t id) {
        const Status status = record(id).status;
        return status == Status::Completed || status == Status::Failed;
    }

    // Downloads one file and returns how long it took.
    std::chrono::duration<double> timed_download(const std::string& path, const std::string& name) {
        // The clock starts before add, so the measured time includes queueing and the first probe,
        // not only the transfer.
        const auto started = std::chrono::steady_clock::now();
        const std::uint64_t id = add(path, name);
        EXPECT_TRUE(test::wait_until([&] { return finished(id); }, 60s));
        const auto took = std::chrono::steady_clock::now() - started;
        const Download done = record(id);
        EXPECT_EQ(done.status, Status::Completed) << done.error.value_or("");
        // Checks the whole file byte for byte against the server's generated content, so a fault
        // in a segment join shows up here, not only a wrong size.
        EXPECT_EQ(test::read_file(downloads_ / done.file_name), test::expected_bytes(1, 0, kFileSize));
        return took;
    }

    // Reads the engine's per-network byte counter for one adapter; a network with no counter yet
    // counts as 0.
    std::uint64_t network_total(const std::string& name) {
        std::lock_guard lock(engine_->network_counters_mutex);
        const auto found = engine_->network_counters.find(name);
        return found == engine_->network_counters.end() ? 0 : found->second->load();
    }

    // Collects the distinct client addresses the server saw for a path. from skips the earlier log
    // entries, so one test can look at a second download by itself.
    std::set<std::string> peers(const std::string& path, std::size_t from = 0) {
        std::set<std::string> seen;
        const auto log = server_->requests(path);
        for (std::size_t i = from; i < log.size(); ++i) seen.insert(log[i].peer);
        return seen;
    }

    std::unique_ptr<NamespaceRig> rig_;
    std::unique_ptr<HttpTestServer> server_;
    std::unique_ptr<NamespaceRig::Inside> client_;
    test::TempDir data_{"qvn-rig-data"};
    test::TempDir downloads_{"qvn-rig-downloads"};
    std::shared_ptr<Engine> engine_;
    std::shared_ptr<TaskRuntime> runtime_;
};

// Inside the client namespace, the filter returns exactly the three veth ends, sorted by name;
// loopback is dropped.
TEST_F(CombiningRig, TheAdapterFilterSeesTheThreeLinksAndNothingElse) {
    std::vector<std::string> names;
    for (const NetworkAdapter& adapter : list_usable_adapters()) names.push_back(adapter.name + " " + adapter.addr.to_string());
    EXPECT_EQ(names, (std::vector<std::string>{"qa0 10.201.1.2", "qb0 10.201.2.2", "qc0 10.201.3.2"}));
}

// Each fetch opens its own connection with a 1.5 s connect timeout and a 3 s request timeout, so
// the failing case ends quickly.
TEST_F(CombiningRig, AConnectionLeavesByItsOwnLinkOnlyWhenBoundToTheDevice) {
    server_->route("/small", RouteConfig{.size = 1000});
    HttpClientOptions options;
    options.timing.connect_timeout = 1500ms;
    auto fetch = [&](SocketBinding binding) {
        options.binding = std::move(binding);
        HttpConnection connection(options);
        auto response = connection.get(HttpRequest{url("/small"), {}, 3s});
        return response.has_value() && response->status() == 200;
    };
    // By address alone the kernel still picks the default route's link, and the server's strict
    // reverse-path check drops packets from link b's address arriving over link a.
    EXPECT_FALSE(fetch(SocketBinding{"", RigAddresses::kLinkB}));
    // Binding to the device as well as to the address sends the packets out through qb0, where the
    // server's filter accepts them.
    EXPECT_TRUE(fetch(SocketBinding{"qb0", RigAddresses::kLinkB}));
    EXPECT_TRUE(fetch(SocketBinding{"qa0", RigAddresses::kLinkA}));
    // Only links a and b reached the server, which shows the failed first fetch never got through.
    EXPECT_EQ(peers("/small"), (std::set<std::string>{RigAddresses::kLinkA, RigAddresses::kLinkB}));
}

// How much faster two links are is the combining benchmark's business: on a loaded machine a
// wall-clock ratio would race, so this checks only that each link carries a real share.
TEST_F(CombiningRig, ACombinedDownloadCarriesAShareOfItsBytesOnEachLink) {
    server_->route("/big", RouteConfig{.size = kFileSize});

    // The first, single-link run gives both a time to compare against and the number of requests
    // to skip when checking the second run.
    choose({"qa0"});
    const auto one_link = timed_download("/big", "one.bin");
    const std::size_t single_requests = server_->requests("/big").size();
    EXPECT_EQ(peers("/big"), std::set<std::string>{RigAddresses::kLinkA});

    choose({"qb0", "qa0"});
    const std::uint64_t a_before = network_total("qa0");
    const std::uint64_t b_before = network_total("qb0");
    const auto both_links = timed_download("/big", "both.bin");
    // Only requests after the first download are checked, and both link addresses must appear
    // among them.
    EXPECT_EQ(peers("/big", single_requests), (std::set<std::string>{RigAddresses::kLinkA, RigAddresses::kLinkB}));
    // Each link must carry more than 1,500,000 of the 6,000,000 bytes, which rules out one link
    // doing nearly all the work.
    EXPECT_GT(network_total("qa0") - a_before, kFileSize / 4);
    EXPECT_GT(network_total("qb0") - b_before, kFileSize / 4);
    // The two times go into the test report as properties, not assertions.
    RecordProperty("one_link_seconds", std::to_string(one_link.count()));
    RecordProperty("both_links_seconds", std::to_string(both_links.count()));
}

TEST_F(CombiningRig, SwitchingANetworkOffRestartsTheDownloadOnceAndTheFileStaysExact) {
    server_->route("/big", RouteConfig{.size = kFileSize});
    choose({"qa0", "qb0"});
    const std::uint64_t id = add("/big", "switched.bin");
    // Waits until more than 1,500,000 bytes are in, so the switch happens while both links are
    // busy.
    ASSERT_TRUE(test::wait_until([&] { return record(id).downloaded > kFileSize / 4; }, 30s));
    const std::uint64_t generation_before = engine_->job_generation.load();
    // Leaving only qa0 selected is what should restart the job once; the restart is counted below
    // through job_generation.
    choose({"qa0"});
    ASSERT_TRUE(test::wait_until([&] { return finished(id); }, 60s));

    const Download done = record(id);
    ASSERT_EQ(done.status, Status::Completed) << done.error.value_or("");
    EXPECT_EQ(test::read_file(downloads_ / done.file_name), test::expected_bytes(1, 0, kFileSize));
    EXPECT_EQ(engine_->job_generation.load() - generation_before, 1u);  // one restart
    // The restart resumed: a single probe from byte 0 in the whole log.
    std::size_t probes = 0;
    // Counts requests whose Range starts at byte 0. Exactly one means the first start probed from
    // 0 and the restart resumed from where it was.
    for (const auto& request : server_->requests("/big")) probes += request.header("Range") == "bytes=0-";
    EXPECT_EQ(probes, 1u);
}

TEST_F(CombiningRig, AdapterTestsReportEachLinkAndTheSharedPublicAddress) {
    server_->route("/generate_204", RouteConfig{.status = 204});
    server_->route("/ip", RouteConfig{.body = "198.51.100.23\n"});
    server_->route("/__down", RouteConfig{.size = 25'000'000});
    NetworkTestSources sources;
    sources.endpoints = AdapterTestEndpoints{url("/generate_204"), url("/ip"), url("/__down?bytes=25000000")};
    auto slot = std::make_shared<NetworkTestSlot>();
    start_network_tests(slot, engine_, *runtime_, sources);
    ASSERT_TRUE(test::wait_until([&] { return slot->copy().has_value(); }, 60s));
    const auto results = *slot->copy();

    // One result for each of the three usable adapters, in the adapter list's order.
    ASSERT_EQ(results.size(), 3u);
    for (int link = 0; link < 2; ++link) {
        SCOPED_TRACE(results[link].adapter_name);
        const auto* measured = std::get_if<AdapterTestResult::Measured>(&results[link].outcome);
        ASSERT_NE(measured, nullptr);
        // Under 3000 ms, the connectivity limit set in SetUp.
        EXPECT_LT(measured->latency_ms, 3000u);
        EXPECT_EQ(measured->public_ip, "198.51.100.23");
        ASSERT_TRUE(measured->speed_mbps.has_value());
        // The shaping shows: well below what an unshaped link carries.
        EXPECT_GT(*measured->speed_mbps, 1.0);
        // A link shaped to 8 Mbit/s must measure more than 1 and less than 32 Mbit/s; the bounds
        // are wide so a loaded machine still passes.
        EXPECT_LT(*measured->speed_mbps, 4.0 * kLinkMbit);
    }
    EXPECT_EQ(results[0].adapter_name, "qa0");
    EXPECT_EQ(results[1].adapter_name, "qb0");
    // qc0 has no neighbour, so its test fails with the no-internet message instead of a
    // measurement.
    EXPECT_EQ(results[2], (AdapterTestResult{AdapterTestResult::Failed{"no internet on this network"}, "qc0"}));
    // Only links a and b ever reached the connectivity check.
    EXPECT_EQ(peers("/generate_204"), (std::set<std::string>{RigAddresses::kLinkA, RigAddresses::kLinkB}));
}

}  // namespace
}  // namespace qvn
