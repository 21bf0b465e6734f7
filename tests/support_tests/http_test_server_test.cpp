/*
 * Exercises the test HTTP server end to end through CurlClient, each test with a fresh server and
 * client from the fixture. Routes are set with RouteConfig before fetching. The tests then check
 * what curl received, the status, body and headers, against the server's own record: its request
 * log, connection counts and paused or rejected connections. Bodies are compared with
 * expected_bytes for the same seed and offset, so any slice can be checked without storing a file.
 * Some tests run another client on a thread of its own, to watch pauses, stalls and shutdown from
 * outside.
 */
#include "support/http_test_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "curl_client.hpp"

namespace qvn::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kSeed = 7;
constexpr std::uint64_t kSize = 1000;

// The route's bytes from `offset` on; content(990, 10), for example, is the last ten bytes of the
// 1000-byte file.
std::string content(std::uint64_t offset, std::uint64_t length) {
    return expected_bytes(kSeed, offset, length);
}

RouteConfig file_route() {
    return RouteConfig{.size = kSize, .seed = kSeed};
}

// The plain file route with one change applied, as the table below builds its variants.
template <typename Change>
RouteConfig file_route(Change change) {
    RouteConfig config = file_route();
    change(config);
    return config;
}

// Polls a condition that another thread makes true soon (a closed connection being noticed).
template <typename Condition>
bool eventually(Condition condition) {
    // Gives false only when the condition still fails after 10 seconds, checked every millisecond.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class HttpTestServerTest : public ::testing::Test {
protected:
    // libcurl's global setup runs once for the whole suite, before any fixture makes an easy
    // handle, and is undone after the last.
    static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    static void TearDownTestSuite() { curl_global_cleanup(); }

    // Declared before the client, so the client is destroyed first.
    HttpTestServer server;
    CurlClient client;
};

struct ResponseCase {
    const char* name;
    RouteConfig route;
    FetchOptions request;
    long status;
    std::string body;
    // `present` pairs must be found with exactly this value, and `absent` names must not appear at
    // all.
    std::vector<Header> present;
    std::vector<std::string> absent;
};

TEST_F(HttpTestServerTest, AnswersAsTheRouteSays) {
    // The bytes \xe9 and \xff are not valid UTF-8, so the disposition case shows that header bytes
    // pass through unchanged.
    const std::string raw_name = "attachment; filename=\"caf\xe9 \xff.txt\"";
    const ResponseCase cases[] = {
        {"full body",
         file_route(),
         {},
         200,
         content(0, kSize),
         {{"Content-Length", "1000"}, {"Accept-Ranges", "bytes"}, {"Connection", "keep-alive"}},
         {"Content-Range", "Transfer-Encoding"}},
        {"closed range",
         file_route(),
         {.range = "100-199"},
         206,
         content(100, 100),
         {{"Content-Range", "bytes 100-199/1000"}, {"Content-Length", "100"}},
         {}},
        {"open range",
         file_route(),
         {.range = "900-"},
         206,
         content(900, 100),
         {{"Content-Range", "bytes 900-999/1000"}},
         {}},
        {"suffix range",
         file_route(),
         {.range = "-10"},
         206,
         content(990, 10),
         {{"Content-Range", "bytes 990-999/1000"}},
         {}},
        {"unsatisfiable range",
         file_route(),
         {.range = "1000-"},
         416,
         "",
         {{"Content-Range", "bytes */1000"}},
         {}},
        {"ranges ignored",
         file_route([](auto& r) { r.ranges = false; }),
         {.range = "100-199"},
         200,
         content(0, kSize),
         {{"Content-Length", "1000"}},
         {"Content-Range", "Accept-Ranges"}},
        {"wrong range start",
         file_route([](auto& r) { r.range_start_shift = 10; }),
         {.range = "100-199"},
         206,
         content(110, 100),
         {{"Content-Range", "bytes 110-209/1000"}},
         {}},
        {"unknown total",
         file_route([](auto& r) { r.range_total = "*"; }),
         {.range = "0-99"},
         206,
         content(0, 100),
         {{"Content-Range", "bytes 0-99/*"}},
         {}},
        {"wrong total",
         file_route([](auto& r) { r.range_total = "2000"; }),
         {.range = "0-"},
         206,
         content(0, kSize),
         {{"Content-Range", "bytes 0-999/2000"}},
         {}},
        {"fixed body range",
         RouteConfig{.body = "hello world"},
         {.range = "6-"},
         206,
         "world",
         {{"Content-Range", "bytes 6-10/11"}},
         {}},
        {"error status with body",
         RouteConfig{.body = "gone", .status = 404},
         {.range = "0-1"},
         404,
         "gone",
         {{"Content-Length", "4"}},
         {"Content-Range"}},
        {"chunked",
         file_route([](auto& r) { r.framing = BodyFraming::chunked; }),
         {},
         200,
         content(0, kSize),
         {{"Transfer-Encoding", "chunked"}},
         {"Content-Length"}},
        {"body until close",
         file_route([](auto& r) { r.framing = BodyFraming::until_close; }),
         {},
         200,
         content(0, kSize),
         {{"Connection", "close"}},
         {"Content-Length", "Transfer-Encoding"}},
        {"head", file_route(), {.head = true}, 200, "", {{"Content-Length", "1000"}}, {}},
        {"disposition and extra headers",
         file_route([&](auto& r) {
             r.content_disposition = raw_name;
             r.extra_headers = {{"X-Extra", "1"}, {"Set-Cookie", "a=b"}};
         }),
         {.range = "0-0"},
         206,
         content(0, 1),
         {{"Content-Disposition", raw_name}, {"X-Extra", "1"}, {"Set-Cookie", "a=b"}},
         {}},
        {"status override",
         file_route([](auto& r) { r.fail = StatusOverride{.status = 503, .body = "busy"}; }),
         {},
         503,
         "busy",
         {},
         {}},
        {"redirect",
         RouteConfig{.redirect_to = "/elsewhere", .redirect_status = 301},
         {},
         301,
         "",
         {{"Location", "/elsewhere"}, {"Content-Length", "0"}},
         {}},
        {"empty file", RouteConfig{}, {}, 200, "", {{"Content-Length", "0"}}, {}},
        {"extra header replaces the server's",
         file_route([](auto& r) {
             // The lower-case "content-type" still replaces the server's own header, and it is
             // read back as "Content-Type", so names match without regard to case.
             r.extra_headers = {{"content-type", "text/html"}, {"Accept-Ranges", "none"}};
         }),
         {},
         200,
         content(0, kSize),
         {{"Content-Type", "text/html"}, {"Accept-Ranges", "none"}},
         {}},
    };
    // Every case replaces the route at /file on the same server and client, so one case's route
    // never reaches the next request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("/file", c.route);
        const Fetched got = client.fetch(server.url("/file"), c.request);
        EXPECT_EQ(got.result, CURLE_OK);
        EXPECT_EQ(got.status, c.status);
        // Compared as a bool, so a mismatch prints the size instead of up to 1000 raw bytes.
        EXPECT_TRUE(got.body == c.body) << "body of " << got.body.size() << " bytes";
        for (const auto& [name, value] : c.present) EXPECT_EQ(got.header(name), value) << name;
        for (const auto& name : c.absent) EXPECT_FALSE(got.header(name)) << name;
    }
}

TEST_F(HttpTestServerTest, LargeContentArrivesWhole) {
    server.route("/big", RouteConfig{.size = 5'000'003, .seed = 3});
    const Fetched whole = client.fetch(server.url("/big"));
    // The range from 1'234'567 must carry the remaining 3'765'436 bytes of the 5'000'003.
    const Fetched part = client.fetch(server.url("/big"), {.range = "1234567-"});
    EXPECT_TRUE(whole.body == expected_bytes(3, 0, 5'000'003));
    EXPECT_TRUE(part.body == expected_bytes(3, 1'234'567, 5'000'003 - 1'234'567));
}

TEST_F(HttpTestServerTest, KeepsConnectionsAliveUnlessAskedToClose) {
    server.route("/file", file_route());
    for (const char* range : {"0-99", "100-199", "200-"}) {
        EXPECT_EQ(client.fetch(server.url("/file"), {.range = range}).status, 206);
    }
    // The three ranged requests shared the client's one kept-alive connection.
    EXPECT_EQ(server.connection_count(), 1u);

    // The request's Connection: close ends this connection after the answer, so the next fetch
    // opens the second.
    client.fetch(server.url("/file"), {.headers = {"Connection: close"}});
    client.fetch(server.url("/file"));
    EXPECT_EQ(server.connection_count(), 2u);

    server.route("/closing", file_route([](auto& r) { r.close_after_response = true; }));
    // The second connection, still alive from the request before, serves this one and is then
    // closed by the route. The next request therefore opens a new connection, new_connections is
    // 1, and the server's count reaches 3.
    EXPECT_EQ(client.fetch(server.url("/closing")).header("Connection"), "close");
    EXPECT_EQ(client.fetch(server.url("/closing")).new_connections, 1);
    EXPECT_EQ(server.connection_count(), 3u);
}

TEST_F(HttpTestServerTest, LogsEveryRequestAsReceived) {
    server.route("/file", file_route());
    // The header is sent with mixed case, and the log must keep the case as sent.
    client.fetch(server.url("/file?x=1"), {.range = "0-9", .headers = {"X-MiXeD-Case: Some Value"}});
    CurlClient other;
    // A second client opens its own connection, so its request is logged with connection 2, and
    // the unrouted path is answered 404.
    other.fetch(server.url("/missing"), {.head = true});

    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/file?x=1");
    EXPECT_EQ(log[0].path, "/file");
    EXPECT_EQ(log[0].connection, 1u);
    EXPECT_EQ(log[0].status, 206);
    EXPECT_EQ(log[0].header("range"), "bytes=0-9");
    EXPECT_NE(std::find(log[0].headers.begin(), log[0].headers.end(), Header{"X-MiXeD-Case", "Some Value"}),
              log[0].headers.end());
    EXPECT_EQ(log[1].method, "HEAD");
    EXPECT_EQ(log[1].connection, 2u);
    EXPECT_EQ(log[1].status, 404);
    // Filtering is by path, so the request whose target had "?x=1" counts for "/file".
    EXPECT_EQ(server.requests("/file").size(), 1u);
    EXPECT_EQ(server.request_count(), 2u);
    EXPECT_EQ(server.connection_count(), 2u);
}

TEST_F(HttpTestServerTest, LogsRequestBodiesAndAnswersExpectContinue) {
    server.route("/post", RouteConfig{.body = "ok"});
    // CurlClient waits 60 seconds for the interim answer, so finishing within the 5-second limit
    // means the server answered 100 Continue itself.
    const Fetched posted =
        client.fetch(server.url("/post"),
                     {.headers = {"Expect: 100-continue"}, .post = std::string(5000, 'x'), .timeout = 5s});
    EXPECT_EQ(posted.result, CURLE_OK);
    EXPECT_EQ(posted.body, "ok");
    const auto log = server.requests("/post");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].body, std::string(5000, 'x'));
}

TEST_F(HttpTestServerTest, ContentChangesBetweenRequests) {
    // Each request moves the seed up by 1 and the size up by 10, so the second gets seed 8 and
    // 1010 bytes.
    server.route("/file", file_route([](auto& r) {
                     r.seed_step = 1;
                     r.size_step = 10;
                 }));
    const Fetched first = client.fetch(server.url("/file"));
    const Fetched second = client.fetch(server.url("/file"));
    EXPECT_TRUE(first.body == expected_bytes(kSeed, 0, kSize));
    EXPECT_TRUE(second.body == expected_bytes(kSeed + 1, 0, kSize + 10));
}

TEST_F(HttpTestServerTest, DropsOnlyTheChosenRequests) {
    server.route("/file", file_route([](auto& r) {
                     // The first two requests lose their connection after 300 body bytes; from
                     // byte 100 they carry bytes 100 to 399, which curl reports as a partial file.
                     r.drop = Drop{.after_body_bytes = 300, .applies_to = {.first_requests = 2}};
                 }));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Fetched dropped = client.fetch(server.url("/file"), {.range = "100-"});
        EXPECT_EQ(dropped.result, CURLE_PARTIAL_FILE);
        EXPECT_TRUE(dropped.body == content(100, 300));
    }
    const Fetched whole = client.fetch(server.url("/file"), {.range = "100-"});
    EXPECT_EQ(whole.result, CURLE_OK);
    EXPECT_TRUE(whole.body == content(100, 900));
    // Both dropped requests closed their connections, so the third request came on a third one.
    EXPECT_EQ(server.connection_count(), 3u);  // a dropped connection is gone
}

TEST_F(HttpTestServerTest, PausesChosenResponsesUntilResumed) {
    server.route("/file", file_route([](auto& r) {
                     // Only the first connection stops after 300 body bytes; later connections are
                     // served at once.
                     r.pause = Pause{.after_body_bytes = 300, .applies_to = {.first_connections = 1}};
                 }));
    Fetched paused;
    // Runs on a thread with its own client, since the fetch blocks until resume_paused; its
    // 30-second limit outlasts the wait.
    std::jthread paused_client([&] { paused = CurlClient().fetch(server.url("/file"), {.timeout = 30s}); });
    ASSERT_TRUE(server.wait_for_paused(1, 10s));
    // The fixture's client opens the second connection, which the pause leaves alone.
    EXPECT_EQ(client.fetch(server.url("/file"), {.timeout = 5s}).body.size(), kSize);  // another connection
    EXPECT_EQ(server.paused_count(), 1u);
    server.resume_paused();
    paused_client.join();
    EXPECT_EQ(paused.result, CURLE_OK);
    EXPECT_TRUE(paused.body == content(0, kSize));
    EXPECT_EQ(server.paused_count(), 0u);
}

TEST_F(HttpTestServerTest, APauseNeverResumedStallsMidBody) {
    server.route("/file", file_route([](auto& r) { r.pause = Pause{.after_body_bytes = 300}; }));
    // The client's 300 ms limit ends the fetch while the server holds it, with exactly the first
    // 300 bytes received.
    const Fetched stalled = client.fetch(server.url("/file"), {.timeout = 300ms});
    EXPECT_EQ(stalled.result, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(stalled.body == content(0, 300));
}

TEST_F(HttpTestServerTest, FailsOnlyTheFirstRequestsAndRouteReplacementRestartsTheCount) {
    const RouteConfig flaky = file_route(
        [](auto& r) { r.fail = StatusOverride{.status = 429, .applies_to = {.first_requests = 1}}; });
    server.route("/file", flaky);
    EXPECT_EQ(client.fetch(server.url("/file")).status, 429);
    EXPECT_EQ(client.fetch(server.url("/file")).status, 200);
    // Setting the route again starts its request count over, so the next request counts as the
    // first and fails.
    server.route("/file", flaky);
    EXPECT_EQ(client.fetch(server.url("/file")).status, 429);
}

// Only lower bounds of time are checked: a loaded machine makes them longer, never shorter. A throttle
// applied where it should not be shows as a time-out, since it would need far longer.
TEST_F(HttpTestServerTest, ThrottlesOnlyTheChosenConnections) {
    // At 10'000 bytes a second, 2000 bytes take about 200 ms, hence the 150 ms bound. Throttled,
    // the whole 100'000 bytes would need 10 seconds and miss the second fetch's 5-second limit.
    server.route("/file", RouteConfig{.size = 100'000,
                                      .seed = kSeed,
                                      .throttle = {.bytes_per_second = 10'000,
                                                   .applies_to = {.first_connections = 1}}});
    const auto started = std::chrono::steady_clock::now();
    const Fetched slow = client.fetch(server.url("/file"), {.range = "0-1999"});
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
    EXPECT_TRUE(slow.body == expected_bytes(kSeed, 0, 2000));

    // A new client means a new connection, which a throttle on the first connection doesn't touch.
    CurlClient second_connection;
    const Fetched fast = second_connection.fetch(server.url("/file"), {.timeout = 5s});
    EXPECT_EQ(fast.result, CURLE_OK);
    EXPECT_EQ(fast.body.size(), 100'000u);
}

TEST_F(HttpTestServerTest, ThrottlesOnlyRangesStartingAtTheChosenByte) {
    server.route("/file", RouteConfig{.size = 100'000,
                                      .seed = kSeed,
                                      .throttle = {.bytes_per_second = 10'000,
                                                   .applies_to = {.range_start = 50'000}}});
    // Only a range starting exactly at byte 50'000 is slowed. The range from byte 0 must finish
    // within 5 seconds, where throttling would need 10.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client.fetch(server.url("/file"), {.range = "50000-51999"}).body.size(), 2000u);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
    EXPECT_EQ(client.fetch(server.url("/file"), {.range = "0-", .timeout = 5s}).result, CURLE_OK);
}

TEST_F(HttpTestServerTest, RejectsConnectionsBeyondTheLimitWith503) {
    // Allows a single open connection at a time.
    server.route("/file", file_route([](auto& r) { r.max_connections = 1; }));
    auto first = std::make_unique<CurlClient>();
    CurlClient second;
    EXPECT_EQ(first->fetch(server.url("/file")).status, 200);
    // The second client's new connection is over the limit, so it is refused with 503 and closed.
    const Fetched rejected = second.fetch(server.url("/file"));
    EXPECT_EQ(rejected.status, 503);
    EXPECT_EQ(rejected.header("Connection"), "close");
    EXPECT_EQ(first->fetch(server.url("/file")).status, 200);  // a kept-alive connection keeps its place
    EXPECT_EQ(server.rejected_count(), 1u);

    // Destroying the first client closes its connection; the server notices on its own thread,
    // hence the polling before the second client tries again.
    first.reset();
    ASSERT_TRUE(eventually([&] { return server.open_connections() == 0; }));
    EXPECT_EQ(second.fetch(server.url("/file")).status, 200);
}

TEST_F(HttpTestServerTest, FollowsRedirectChainsLoopsAndOtherHosts) {
    server.route("/file", file_route());
    // Three redirects lead from /start to /file, and curl follows and counts all three.
    server.redirect_chain("/start", 3, "/file");
    const Fetched chained = client.fetch(server.url("/start"), {.follow_redirects = true});
    EXPECT_EQ(chained.status, 200);
    EXPECT_EQ(chained.redirects, 3);
    EXPECT_TRUE(chained.body == content(0, kSize));

    server.route("/loop", RouteConfig{.redirect_to = "/loop"});
    // A route that redirects to itself never ends, so curl gives up after 5 redirects.
    EXPECT_EQ(client.fetch(server.url("/loop"), {.follow_redirects = true, .max_redirects = 5}).result,
              CURLE_TOO_MANY_REDIRECTS);

    // The same server reached under the name "localhost"; the logged Host header must show that
    // name with the server's port.
    server.route("/away", RouteConfig{.redirect_to = server.url("/file", "localhost")});
    EXPECT_EQ(client.fetch(server.url("/away"), {.follow_redirects = true}).status, 200);
    EXPECT_EQ(server.requests("/file").back().header("Host"), "localhost:" + std::to_string(server.port()));
}

TEST_F(HttpTestServerTest, DelaysHeadersOrNeverAnswers) {
    server.route("/slow", file_route([](auto& r) { r.delay = Delay{.before_headers = 200ms}; }));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client.fetch(server.url("/slow")).status, 200);
    // Only the lower bound is checked, since a loaded machine can only make it longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);

    server.route("/never", file_route([](auto& r) { r.delay = Delay{.forever = true}; }));
    EXPECT_EQ(client.fetch(server.url("/never"), {.timeout = 300ms}).result, CURLE_OPERATION_TIMEDOUT);
    // Status 0: the request was logged but never answered.
    EXPECT_EQ(server.requests("/never").at(0).status, 0);
    EXPECT_TRUE(eventually([&] { return server.open_connections() == 0; }));  // ended when the client gave up
}

// Destroying the server must cut off two clients promptly: one whose request is never answered,
// and one receiving a 10 MB body at 1000 bytes a second. Each client's 60-second limit is far
// beyond what either wait should take.
TEST(HttpTestServerLifetime, DestructionEndsEveryWaitPromptly) {
    auto server = std::make_unique<HttpTestServer>();
    server->route("/never", RouteConfig{.delay = {.forever = true}});
    server->route("/slow", RouteConfig{.size = 10'000'000, .throttle = {.bytes_per_second = 1000}});
    const std::string never_url = server->url("/never");
    const std::string slow_url = server->url("/slow");

    Fetched never;
    Fetched slow;
    std::jthread never_client([&] { never = CurlClient().fetch(never_url, {.timeout = 60s}); });
    std::jthread slow_client([&] { slow = CurlClient().fetch(slow_url, {.timeout = 60s}); });
    // Both requests have reached the server before it is destroyed.
    ASSERT_TRUE(server->wait_for_requests(2, 10s));
    ASSERT_TRUE(eventually([&] { return server->requests("/slow").at(0).status == 200; }));  // headers sent
    // The joins below return only once destruction has ended both fetches.
    server.reset();
    never_client.join();
    slow_client.join();
    for (const Fetched* cut : {&never, &slow}) {
        EXPECT_NE(cut->result, CURLE_OK);
        EXPECT_NE(cut->result, CURLE_OPERATION_TIMEDOUT);  // ended by the server, not by the client's limit
    }
}

}  // namespace
}  // namespace qvn::test
