// The HTTP layer against the local test server: what a request sends, how every answer and failure
// is described, redirects, and the body as a pull stream.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/download/range_request.hpp"
#include "engine/download/request_headers.hpp"
#include "engine/http/http_client.hpp"
#include "platform/unique_fd.hpp"
#include "support/http_test_server.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::RouteConfig;

// Runs each test against a fresh local test server. A test configures routes on the server, sends
// requests through the fixture's one HttpConnection or through a fresh one built from adjusted
// HttpClientOptions, and then checks both sides: the HttpResponse or DownloadError the client
// returns, and the requests, headers and connections the server recorded. Bodies are pulled with
// next_chunk, and the tests tell its Data, End, TimedOut, Failed and Cancelled kinds apart.
// Generated bodies come from kSeed, so test::expected_bytes with the same seed, offset and length
// gives the bytes a correct read must produce.
constexpr std::uint64_t kSeed = 3;

// Generous bounds: far below the waits a test sets up to fail, far above a loaded machine's delays.
constexpr auto kLongWait = 60s;
constexpr auto kPrompt = 5s;

// Short limits make a test that goes wrong fail within seconds instead of hanging; tests that
// probe a timeout lower one of these further on their own copy.
HttpClientOptions quick_options() {
    HttpClientOptions options;
    options.timing.connect_timeout = 5s;
    options.timing.response_timeout = 10s;
    return options;
}

// Fields are built in declaration order: the server first, then the client with quick_options,
// then the single connection that every get() uses, so one test's requests can share a connection
// and be counted with connection_count.
class HttpRequestTest : public testing::Test {
protected:
    // Sends on the fixture's connection. The default RangeRequest sends no Range header and the
    // empty map adds no headers, as the last request of the first test shows.
    Result<HttpResponse, DownloadError> get(const std::string& url, const HeaderMap& headers = {},
                                            RangeRequest range = {}) {
        return send_range_request(connection, url, headers, range);
    }

    // Reads the whole body; fails the test on anything but data and its end.
    static std::string read_body(HttpResponse& response) {
        std::string body;
        for (;;) {
            // Every wait is bounded at ten seconds; a Failed, TimedOut or Cancelled chunk is
            // reported with its error text, and the bytes read so far are returned.
            auto chunk = response.next_chunk(10s);
            if (chunk.kind == BodyChunk::Kind::End) return body;
            EXPECT_EQ(chunk.kind, BodyChunk::Kind::Data) << chunk.error.text;
            if (chunk.kind != BodyChunk::Kind::Data) return body;
            body += chunk.data;
        }
    }

    test::HttpTestServer server;
    HttpClient client{quick_options()};
    HttpConnection connection = client.connect();
};

TEST_F(HttpRequestTest, SendsTheDownloadHeadersAndRange) {
    server.route("/file", RouteConfig{.size = 5000, .seed = kSeed});
    Download record;
    // An empty referrer still produces a Referer header with an empty value, checked below as ""
    // rather than as absent.
    record.referrer = "";
    record.cookies = "session=abc";
    const HeaderMap headers = build_request_headers(record, "Quorvane/0.3.0");

    // The range end is exclusive: {true, 1000, 2000} asks for bytes 1000 through 1999, sent as
    // bytes=1000-1999, so 1000 bytes come back with status 206.
    auto response = get(server.url("/file"), headers, {true, 1000, 2000});
    ASSERT_TRUE(response.has_value()) << response.error().message;
    EXPECT_EQ(response->status(), 206);
    EXPECT_EQ(read_body(*response), test::expected_bytes(kSeed, 1000, 1000));

    const auto received = server.requests("/file").at(0);
    EXPECT_EQ(received.header("User-Agent"), "Quorvane/0.3.0");
    EXPECT_EQ(received.header("Accept-Encoding"), "identity");
    EXPECT_EQ(received.header("Accept"), "*/*");
    EXPECT_EQ(received.header("Referer"), "");
    EXPECT_EQ(received.header("Cookie"), "session=abc");
    EXPECT_EQ(received.header("Range"), "bytes=1000-1999");
    // Accept headers are counted without regard to case, so a second Accept under any spelling
    // would show up as 2.
    const auto accepts =
        std::count_if(received.headers.begin(), received.headers.end(),
                      [](const auto& header) { return ascii_iequals(header.first, "Accept"); });
    EXPECT_EQ(accepts, 1);

    // kOpenRangeEnd leaves the end off the header, giving bytes=1000-.
    auto open = get(server.url("/file"), headers, {true, 1000, kOpenRangeEnd});
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(server.requests("/file").at(1).header("Range"), "bytes=1000-");
    // With a plain header map and no range, only the given headers go out: neither Range nor
    // User-Agent is added.
    open = get(server.url("/file"), {{"Accept", "*/*"}});
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(server.requests("/file").at(2).header("Range"), std::nullopt);
    EXPECT_EQ(server.requests("/file").at(2).header("User-Agent"), std::nullopt);
}

TEST_F(HttpRequestTest, DescribesEveryFailingStatus) {
    struct Case {
        int status;
        std::string message;
        bool retryable;
        bool soft;
    };
    // Every listed status is an error. The 3xx and 4xx ones read "HTTP" plus code and reason and
    // are not retryable, while 408, 429 and 5xx read "Server error" and are retryable. All are
    // soft, and a code without a known reason phrase shows <unknown status code>.
    const Case cases[] = {
        {403, "HTTP 403 Forbidden", false, true},
        {404, "HTTP 404 Not Found", false, true},
        {302, "HTTP 302 Found", false, true},  // a redirect without a target cannot be followed
        {408, "Server error 408 Request Timeout", true, true},
        {429, "Server error 429 Too Many Requests", true, true},
        {500, "Server error 500 Internal Server Error", true, true},
        {503, "Server error 503 Service Unavailable", true, true},
        {599, "Server error 599 <unknown status code>", true, true},
        {499, "HTTP 499 <unknown status code>", false, true},
    };
    for (const auto& expected : cases) {
        // Routing the same path again replaces its configuration, so one path serves every status
        // in turn.
        server.route("/status", RouteConfig{.body = "no", .status = expected.status});
        auto response = get(server.url("/status"));
        ASSERT_FALSE(response.has_value()) << expected.status;
        EXPECT_EQ(response.error(),
                  (DownloadError{expected.message, expected.retryable, expected.soft, false}));
    }

    // A redirect whose target cannot be read is the answer itself.
    server.route("/unreadable", RouteConfig{.redirect_to = "http://[::1"});
    auto unreadable = get(server.url("/unreadable"));
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error(), (DownloadError{"HTTP 302 Found", false, true, false}));

    server.route("/small", RouteConfig{.size = 10});
    // Starting at offset 10 of a 10-byte file asks for nothing that exists. The resulting 416 is
    // neither retryable nor soft, and the message tells the user to restart.
    auto beyond = get(server.url("/small"), {}, {true, 10, kOpenRangeEnd});
    ASSERT_FALSE(beyond.has_value());
    EXPECT_EQ(beyond.error(),
              (DownloadError{"The server rejected the byte range (416). Try Restart.", false, false, false}));
}

TEST_F(HttpRequestTest, FirstRequestOfAnEmptyFileFallsBackToNoRange) {
    server.route("/empty", RouteConfig{.size = 0});
    // The first request asks for bytes=0- up to kOpenRangeEnd. For a zero-length file that attempt
    // is not taken as the answer, and a second request without Range follows, which yields 200
    // with length 0.
    auto response = send_first_request(connection, server.url("/empty"), {}, kOpenRangeEnd);
    ASSERT_TRUE(response.has_value()) << response.error().message;
    EXPECT_EQ(response->status(), 200);
    EXPECT_EQ(response->content_length(), 0u);
    EXPECT_EQ(read_body(*response), "");
    const auto sent = server.requests("/empty");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].header("Range"), "bytes=0-");
    EXPECT_EQ(sent[1].header("Range"), std::nullopt);
}

TEST_F(HttpRequestTest, RefusedConnectionNamesTheSystemsReason) {
    std::string closed_url;
    {
        test::HttpTestServer gone;
        closed_url = gone.url("/file");
    }
    auto response = get(closed_url);
    ASSERT_FALSE(response.has_value());
    EXPECT_EQ(response.error(),
              (DownloadError{"Couldn't connect to the server (Connection refused)", true, true, false}));
}

// A loopback listener that never accepts, with its queue of one filled: the kernel drops every
// further connection attempt, so connecting hangs until the client gives up.
class FullListener {
public:
    // Binds to port 0 on loopback so the kernel picks a free port, which getsockname then reads
    // back. Listening with a backlog of 0 and one connect from queued_ fill the queue. The &&
    // chain stops at the first call that fails.
    FullListener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool ready = ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           ::listen(listener_.get(), 0) == 0 &&
                           ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                           ::connect(queued_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        EXPECT_TRUE(ready);
        // The port is read even when a step failed; in that case it may still be 0, and the
        // expectation above has already flagged the test.
        port_ = ntohs(address.sin_port);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file"; }

private:
    // Both sockets are created by the member initializers, so they exist before the constructor
    // body binds and connects them.
    UniqueFd listener_{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    UniqueFd queued_{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    std::uint16_t port_ = 0;
};

TEST_F(HttpRequestTest, ConnectTimeoutIsATimeOut) {
    FullListener listener;
    HttpClientOptions options = quick_options();
    // At 200 ms the connect timeout ends the hanging attempt long before the response timeout
    // could, and it is reported as a retryable time-out.
    options.timing.connect_timeout = 200ms;
    HttpConnection impatient = HttpClient(options).connect();
    auto response = send_range_request(impatient, listener.url(), {}, {});
    ASSERT_FALSE(response.has_value());
    EXPECT_EQ(response.error(),
              (DownloadError{"The server stopped responding (timed out)", true, true, false}));
}

TEST_F(HttpRequestTest, SilentServerGivesNoResponseAfterTheResponseTimeout) {
    // The route never answers, so only the 200 ms response timeout ends the wait, with a message
    // distinct from the connect time-out.
    server.route("/silent", RouteConfig{.size = 10, .delay = {.forever = true}});
    HttpClientOptions options = quick_options();
    options.timing.response_timeout = 200ms;
    HttpConnection impatient = HttpClient(options).connect();
    auto response = send_range_request(impatient, server.url("/silent"), {}, {});
    ASSERT_FALSE(response.has_value());
    EXPECT_EQ(response.error(), (DownloadError{"The server didn't respond", true, true, false}));
}

// Fifteen hops are allowed. The sixteenth is refused before /file is asked for, so /file records
// only the request from the /ok chain.
TEST_F(HttpRequestTest, FollowsFifteenRedirectsButNotSixteen) {
    server.route("/file", RouteConfig{.size = 100, .seed = kSeed});
    server.redirect_chain("/ok", 15, "/file");
    server.redirect_chain("/far", 16, "/file");

    auto followed = get(server.url("/ok"));
    ASSERT_TRUE(followed.has_value()) << followed.error().message;
    EXPECT_EQ(followed->final_url(), server.url("/file"));
    EXPECT_EQ(read_body(*followed), test::expected_bytes(kSeed, 0, 100));

    auto refused = get(server.url("/far"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), (DownloadError{"Too many redirects", false, false, false}));
    EXPECT_TRUE(server.requests("/file").size() == 1);
}

// Lets every response held by a Pause go on as soon as it waits, until the end of the test.
class PauseReleaser {
public:
    // The thread polls in 20 ms steps so it notices a stop request promptly, and it resumes each
    // paused response as soon as the server reports one. The jthread requests stop and joins when
    // the releaser is destroyed, and it holds the server by reference, so the server must outlive
    // it.
    explicit PauseReleaser(test::HttpTestServer& server)
        : thread_([&server](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  if (server.wait_for_paused(1, 20ms)) server.resume_paused();
              }
          }) {}

private:
    std::jthread thread_;
};

TEST_F(HttpRequestTest, RedirectsAreFollowedWhenTheirBodyComesAfterTheirHeaders) {
    const std::string port = std::to_string(server.port());
    struct Target {
        std::string location;
        std::string final_url;
    };
    // The locations cover an absolute path, a relative path that resolves against /dir/jump to
    // /dir/file, and a query-only reference that stays on /dir/jump. They also cover a
    // scheme-relative reference and a full URL, both naming localhost.
    const Target targets[] = {
        {"/dir/file", server.url("/dir/file")},
        {"file", server.url("/dir/file")},
        {"?go=1", server.url("/dir/jump?go=1")},
        {"//localhost:" + port + "/dir/file", server.url("/dir/file", "localhost")},
        {server.url("/dir/file", "localhost"), server.url("/dir/file", "localhost")},
    };
    server.route("/dir/file", RouteConfig{.size = 100, .seed = kSeed});
    // The redirect's headers go out first; its body follows in a later write, once released.
    PauseReleaser releaser(server);
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::to_string(status) + " to " + target.location);
            // The redirect applies only to the first request, so the query-only target's follow-up
            // to /dir/jump?go=1 gets the 100-byte file. The pause holds the redirect after its
            // headers until the releaser resumes it.
            server.route("/dir/jump", RouteConfig{.size = 100,
                                                  .seed = kSeed,
                                                  .redirect_to = target.location,
                                                  .redirect_status = status,
                                                  .redirect_body = "Moved",
                                                  .redirect_applies_to = {.first_requests = 1},
                                                  .pause = test::Pause{.after_body_bytes = 0}});
            // The count is taken before the fresh connection so that the difference covers only
            // this redirect and its follow-up.
            const auto connections = server.connection_count();
            HttpConnection fresh = client.connect();
            auto response = send_range_request(fresh, server.url("/dir/jump"), {}, {});
            ASSERT_TRUE(response.has_value()) << response.error().message;
            EXPECT_EQ(response->status(), 200);
            EXPECT_EQ(response->final_url(), target.final_url);
            EXPECT_EQ(read_body(*response), test::expected_bytes(kSeed, 0, 100));
            // The redirect's short body was read to its end: one connection served both answers
            // of the same host and port.
            const bool same_host = target.final_url.starts_with(server.url(""));
            EXPECT_EQ(server.connection_count() - connections, same_host ? 1u : 2u);
        }
    }
}

TEST_F(HttpRequestTest, ARedirectWithALongBodyCostsItsConnectionOnly) {
    server.route("/file", RouteConfig{.size = 100, .seed = kSeed});
    // With a million-byte redirect body, a connection count of 2 shows that the /file request
    // arrived on a new connection rather than on the one that carried the redirect.
    server.route("/jump", RouteConfig{.redirect_to = "/file", .redirect_body = std::string(1'000'000, 'x')});
    auto response = get(server.url("/jump"));
    ASSERT_TRUE(response.has_value()) << response.error().message;
    EXPECT_EQ(read_body(*response), test::expected_bytes(kSeed, 0, 100));
    EXPECT_EQ(server.connection_count(), 2u);
}

TEST_F(HttpRequestTest, RefusesOtherSchemesAndBrokenHeadersAsBuildingErrors) {
    // These are refused as non-retryable, non-soft errors whose message begins "Network error: ".
    for (const char* address :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "not a url"}) {
        auto response = get(address);
        ASSERT_FALSE(response.has_value()) << address;
        EXPECT_FALSE(response.error().retryable) << address;
        EXPECT_FALSE(response.error().soft) << address;
        EXPECT_TRUE(response.error().message.starts_with("Network error: ")) << response.error().message;
    }
    // A header that would split the request is a building error too; nothing is sent.
    server.route("/file", RouteConfig{.size = 10});
    // The value contains CR LF, which would start a new header line. The whole request is refused
    // and request_count stays 0.
    auto injected = get(server.url("/file"), {{"X-Note", "a\r\nInjected: 1"}});
    ASSERT_FALSE(injected.has_value());
    EXPECT_EQ(injected.error(),
              (DownloadError{"Network error: invalid HTTP header X-Note", false, false, false}));
    EXPECT_EQ(server.request_count(), 0u);

    for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "dict://127.0.0.1/x"}) {
        // A Location with a disallowed scheme is refused with one fixed message instead of being
        // followed.
        server.route("/jump", RouteConfig{.redirect_to = target});
        auto response = get(server.url("/jump"));
        ASSERT_FALSE(response.has_value()) << target;
        EXPECT_FALSE(response.error().retryable) << target;
        EXPECT_EQ(response.error().message, "Network error: redirect to a URL scheme that is not allowed");
    }
}

TEST_F(HttpRequestTest, CookieStaysWithItsHostAcrossRedirects) {
    server.route("/file", RouteConfig{.size = 10});
    server.route("/same", RouteConfig{.redirect_to = "/file"});
    // localhost names the same server under a different host name than the default URL.
    server.route("/other", RouteConfig{.redirect_to = server.url("/file", "localhost")});
    const HeaderMap headers{{"Cookie", "secret=1"}, {"Accept", "*/*"}};

    auto same = get(server.url("/same"), headers);
    ASSERT_TRUE(same.has_value()) << same.error().message;
    auto other = get(server.url("/other"), headers);
    ASSERT_TRUE(other.has_value()) << other.error().message;
    EXPECT_EQ(other->final_url(), server.url("/file", "localhost"));

    const auto fetched = server.requests("/file");
    ASSERT_EQ(fetched.size(), 2u);
    // Cookie goes along on the same-host redirect but is dropped on the one to localhost, while
    // Accept is kept on both.
    EXPECT_EQ(fetched[0].header("Cookie"), "secret=1");
    EXPECT_EQ(fetched[1].header("Cookie"), std::nullopt);
    EXPECT_EQ(fetched[1].header("Accept"), "*/*");
}

TEST_F(HttpRequestTest, SendsBlanksAndNonAsciiInTheAddressPercentEncoded) {
    // Both the raw and the encoded path are routed so the request gets an answer either way; the
    // check on the recorded target decides the test.
    server.route("/caf\xc3\xa9 menu.pdf", RouteConfig{.size = 10});
    server.route("/caf%C3%A9%20menu.pdf", RouteConfig{.size = 10});
    auto response = get(server.url("/caf\xc3\xa9 menu.pdf") + "?q=a b");
    ASSERT_TRUE(response.has_value()) << response.error().message;
    // The two non-ASCII bytes become %C3%A9, and the blanks in both path and query become %20.
    EXPECT_EQ(server.requests().at(0).target, "/caf%C3%A9%20menu.pdf?q=a%20b");
}

TEST_F(HttpRequestTest, ReportsTheExactLengthOnlyWhenAnnounced) {
    server.route("/sized", RouteConfig{.size = 1234});
    // Chunked and until-close framing announce no Content-Length, so content_length is empty even
    // though all 1234 bytes still arrive.
    server.route("/chunked", RouteConfig{.size = 1234, .framing = test::BodyFraming::chunked});
    server.route("/until-close", RouteConfig{.size = 1234, .framing = test::BodyFraming::until_close});
    auto sized = get(server.url("/sized"));
    ASSERT_TRUE(sized.has_value());
    EXPECT_EQ(sized->content_length(), 1234u);
    for (const char* path : {"/chunked", "/until-close"}) {
        auto response = get(server.url(path));
        ASSERT_TRUE(response.has_value()) << path;
        EXPECT_EQ(response->content_length(), std::nullopt) << path;
        EXPECT_EQ(read_body(*response).size(), 1234u) << path;
    }
}

TEST_F(HttpRequestTest, ReusesTheConnectionForTheNextRequest) {
    server.route("/file", RouteConfig{.size = 300'000, .seed = kSeed});
    for (int i = 0; i < 3; ++i) {
        // {true, 1000, 201'000} asks for 200,000 bytes starting at offset 1000. Three full reads
        // on one connection keep connection_count at 1.
        auto response = get(server.url("/file"), {}, {true, 1000, 201'000});
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(read_body(*response), test::expected_bytes(kSeed, 1000, 200'000));
    }
    EXPECT_EQ(server.connection_count(), 1u);

    // A response dropped half-read costs its connection, not the next request.
    auto abandoned = get(server.url("/file"));
    ASSERT_TRUE(abandoned.has_value());
    ASSERT_EQ(abandoned->next_chunk(10s).kind, BodyChunk::Kind::Data);
    // get runs before the assignment replaces the old response, so this request is sent while the
    // half-read response is still held.
    abandoned = get(server.url("/file"), {}, {true, 0, 10});
    ASSERT_TRUE(abandoned.has_value());
    EXPECT_EQ(read_body(*abandoned), test::expected_bytes(kSeed, 0, 10));
}

TEST_F(HttpRequestTest, ResponseIsReadOnAnotherThread) {
    server.route("/file", RouteConfig{.size = 2'000'000, .seed = kSeed});
    auto response = get(server.url("/file"));
    ASSERT_TRUE(response.has_value());
    std::string body;
    // The response is moved into the lambda, so the reader thread owns it; join returns only after
    // the whole body is read.
    std::jthread reader([&body, taken = std::move(response).value()]() mutable { body = read_body(taken); });
    reader.join();
    EXPECT_EQ(body.size(), 2'000'000u);
    // Using EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing two 2 MB strings.
    EXPECT_TRUE(body == test::expected_bytes(kSeed, 0, 2'000'000));
}

TEST_F(HttpRequestTest, BodyWaitTimesOutWhenTheServerStalls) {
    // At one byte per second a 50 ms wait soon finds nothing. Allowing up to ten waits covers data
    // that was already buffered before TimedOut appears.
    server.route("/slow", RouteConfig{.size = 100, .throttle = {.bytes_per_second = 1}});
    auto response = get(server.url("/slow"));
    ASSERT_TRUE(response.has_value());
    BodyChunk::Kind kind = BodyChunk::Kind::Data;
    for (int i = 0; i < 10 && kind == BodyChunk::Kind::Data; ++i) kind = response->next_chunk(50ms).kind;
    EXPECT_EQ(kind, BodyChunk::Kind::TimedOut);
}

TEST_F(HttpRequestTest, BrokenBodyIsANetworkError) {
    // The server cuts the connection after 1000 of the 100,000 body bytes, so reading ends in
    // Failed rather than End.
    server.route("/drop", RouteConfig{.size = 100'000, .drop = test::Drop{.after_body_bytes = 1000}});
    auto response = get(server.url("/drop"));
    ASSERT_TRUE(response.has_value());
    BodyChunk chunk;
    do {
        chunk = response->next_chunk(10s);
    } while (chunk.kind == BodyChunk::Kind::Data);
    ASSERT_EQ(chunk.kind, BodyChunk::Kind::Failed);
    // describe_network_error turns the chunk's low-level error into a retryable, soft
    // DownloadError.
    const DownloadError error = describe_network_error(chunk.error);
    EXPECT_TRUE(error.message.starts_with("Network error: ")) << error.message;
    EXPECT_TRUE(error.retryable);
    EXPECT_TRUE(error.soft);
}

// Runs `wait` on another thread, requests a stop once it is under way, and returns how long the
// wait took after the stop.
template <class Wait>
std::chrono::steady_clock::duration time_to_stop(Wait wait, test::HttpTestServer& server,
                                                 std::size_t requests) {
    // A separate stop_source, not the jthread's own token, is handed to wait. The measured time
    // runs from request_stop until the thread has joined.
    std::stop_source stop;
    std::jthread waiter([&] { wait(stop.get_token()); });
    // The count is cumulative over the test, so reaching it means the wait under test has already
    // sent its request.
    EXPECT_TRUE(server.wait_for_requests(requests, 10s));
    const auto stopped_at = std::chrono::steady_clock::now();
    stop.request_stop();
    waiter.join();
    return std::chrono::steady_clock::now() - stopped_at;
}

TEST_F(HttpRequestTest, StopEndsAWaitForHeadersOrBodyPromptly) {
    server.route("/silent", RouteConfig{.size = 10, .delay = {.forever = true}});
    server.route("/slow", RouteConfig{.size = 100, .throttle = {.bytes_per_second = 1}});
    HttpClientOptions options = quick_options();
    // A 60 s response timeout keeps the timeout from ending either wait, so only the stop can
    // finish one within kPrompt.
    options.timing.response_timeout = kLongWait;
    HttpConnection patient = HttpClient(options).connect();

    std::optional<DownloadError> header_error;
    const auto header_stop = time_to_stop(
        [&](std::stop_token stop) {
            // The stop token given here ends the header wait, and the error equals
            // make_cancelled_error.
            auto response = send_range_request(patient, server.url("/silent"), {}, {}, stop);
            if (!response) header_error = response.error();
        },
        server, 1);
    ASSERT_TRUE(header_error.has_value());
    EXPECT_EQ(*header_error, make_cancelled_error());
    EXPECT_LT(header_stop, kPrompt);

    auto slow = send_range_request(patient, server.url("/slow"), {}, {});
    ASSERT_TRUE(slow.has_value());
    BodyChunk::Kind last = BodyChunk::Kind::Data;
    // The /slow request is the second one this server has seen, hence the count of 2.
    const auto body_stop = time_to_stop(
        [&](std::stop_token stop) {
            while (last == BodyChunk::Kind::Data) last = slow->next_chunk(kLongWait, stop).kind;
        },
        server, 2);
    EXPECT_EQ(last, BodyChunk::Kind::Cancelled);
    EXPECT_LT(body_stop, kPrompt);
}

TEST_F(HttpRequestTest, BindsToADeviceAndAddress) {
    server.route("/file", RouteConfig{.size = 10});
    HttpClientOptions bound = quick_options();
    // Binding to the loopback device and its IPv4 address still reaches the server.
    bound.binding = SocketBinding{"lo", "127.0.0.1"};
    HttpConnection through_loopback = HttpClient(bound).connect();
    auto response = send_range_request(through_loopback, server.url("/file"), {}, {});
    ASSERT_TRUE(response.has_value()) << response.error().message;

    // A device name the machine lacks and an IPv6 local address both make connecting fail, with
    // the system's reason given in parentheses.
    for (const SocketBinding& binding : {SocketBinding{"qvn-missing0", ""}, SocketBinding{"", "::1"}}) {
        HttpClientOptions options = quick_options();
        options.binding = binding;
        HttpConnection unusable = HttpClient(options).connect();
        auto failed = send_range_request(unusable, server.url("/file"), {}, {});
        ASSERT_FALSE(failed.has_value()) << binding.device << binding.local_address;
        EXPECT_TRUE(failed.error().message.starts_with("Couldn't connect to the server ("))
            << failed.error().message;
    }
}

}  // namespace
}  // namespace qvn
