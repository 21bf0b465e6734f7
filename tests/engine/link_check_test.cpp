/*
 * Checks check_link against a local HTTP test server whose routes control size, range support,
 * status codes, delays, redirects and content-disposition headers. Each check sends one request
 * shape with a fixed user agent, empty referer and cookie, and compares the whole LinkInfo against
 * one built by success or failure. The tests pin the probe itself: a one-byte range first, a plain
 * request when the range is refused, names taken from the header or the final address, and
 * failures turned into text without retries.
 */
#include <gtest/gtest.h>

#include "engine/new_downloads/link_check.hpp"
#include "support/http_test_server.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::RouteConfig;

class LinkCheckTest : public testing::Test {
protected:
    // Builds a fresh client per call so options such as timing limits apply to that check only;
    // the request carries the URL, an empty referer and the cookie c=1.
    LinkInfo check(const std::string& path, HttpClientOptions options = {}) {
        return check_link(HttpClient(options), LinkCheckRequest{server.url(path), "", "c=1", std::nullopt},
                          "Quorvane/0.3.0");
    }

    // A result with no error; url is the requested address, not the one a redirect led to.
    static LinkInfo success(std::string url, std::optional<std::uint64_t> size, std::string name,
                            bool resumable) {
        return LinkInfo{size, std::move(url), std::move(name), std::nullopt, resumable};
    }
    // A failed check has no size, no name and is never resumable.
    static LinkInfo failure(std::string url, std::string error) {
        return LinkInfo{std::nullopt, std::move(url), std::nullopt, std::move(error), false};
    }

    test::HttpTestServer server;
};

// A 50 MiB file; the bytes=0-0 probe lets the range reply carry the total, which makes it
// resumable. The sent headers prove user agent, referer and cookie are forwarded.
TEST_F(LinkCheckTest, RangedServerGivesTheTotalAndResumable) {
    server.route("/big.iso", RouteConfig{.size = 52'428'800});
    EXPECT_EQ(check("/big.iso"), success(server.url("/big.iso"), 52'428'800, "big.iso", true));
    const auto sent = server.requests("/big.iso").at(0);
    EXPECT_EQ(sent.header("Range"), "bytes=0-0");
    EXPECT_EQ(sent.header("User-Agent"), "Quorvane/0.3.0");
    EXPECT_EQ(sent.header("Referer"), "");
    EXPECT_EQ(sent.header("Cookie"), "c=1");
}

// Without range support the size still comes from the response headers, but the download is not
// resumable.
TEST_F(LinkCheckTest, ServerWithoutRangesGivesTheLengthFromTheHeadersOnly) {
    server.route("/file.bin",
                 RouteConfig{.size = 1000, .ranges = false, .throttle = {.bytes_per_second = 1}});
    // The throttled body would take 1000 s: the check must not read it.
    EXPECT_EQ(check("/file.bin"), success(server.url("/file.bin"), 1000, "file.bin", false));
}

TEST_F(LinkCheckTest, UnknownTotalIsNotResumable) {
    // A range total of "*" means the size is unknown, which rules out resuming even though ranges
    // work.
    server.route("/stream", RouteConfig{.size = 100, .range_total = "*"});
    EXPECT_EQ(check("/stream"), success(server.url("/stream"), std::nullopt, "stream", false));
}

TEST_F(LinkCheckTest, NameComesFromTheServerElseFromTheFinalAddress) {
    server.route("/dl", RouteConfig{.size = 10, .content_disposition = "attachment; filename=\"a/b.txt\""});
    // The slash in the server's name is replaced, so a/b.txt is saved as a_b.txt.
    EXPECT_EQ(check("/dl").name, "a_b.txt");

    server.route("/setup.exe", RouteConfig{.size = 10});
    server.route("/go", RouteConfig{.redirect_to = "/setup.exe?x=1"});
    // After a redirect the name comes from the final path with its query dropped, while the result
    // keeps the address that was asked for.
    EXPECT_EQ(check("/go"), success(server.url("/go"), 10, "setup.exe", true));

    // Raw bytes beyond ASCII make the header unusable; the address names the file.
    server.route("/raw",
                 RouteConfig{.size = 10, .content_disposition = "attachment; filename=\"caf\xc3\xa9.txt\""});
    EXPECT_EQ(check("/raw").name, "raw");

    server.route("/dots", RouteConfig{.size = 10, .content_disposition = "attachment; filename=\"..\""});
    // A bare ".." is rejected as a name, so the last part of the address is used.
    EXPECT_EQ(check("/dots").name, "dots");
}

TEST_F(LinkCheckTest, FailuresBecomeTheErrorText) {
    EXPECT_EQ(check("/missing"), failure(server.url("/missing"), "HTTP 404 Not Found"));
    server.route("/busy", RouteConfig{.size = 10, .status = 503});
    EXPECT_EQ(check("/busy"), failure(server.url("/busy"), "Server error 503 Service Unavailable"));
    // A single request proves a 503 is reported rather than retried.
    EXPECT_EQ(server.requests("/busy").size(), 1u);  // nothing is retried
}

TEST_F(LinkCheckTest, SilentServerHitsTheCheckLimitNotTheResponseTimeout) {
    server.route("/silent", RouteConfig{.size = 10, .delay = {.forever = true}});
    HttpClientOptions options;
    options.timing.link_check_limit = 200ms;  // the response timeout stays at its 30 s default
    // The 200 ms check limit ends the wait long before the response timeout would.
    EXPECT_EQ(check("/silent", options), failure(server.url("/silent"), "The server didn't respond"));
}

TEST_F(LinkCheckTest, EmptyFileIsAValidLinkEvenWhenTheRangeIsRefused) {
    server.route("/empty.txt", RouteConfig{.size = 0});
    // A zero-byte file is a valid link but not resumable.
    EXPECT_EQ(check("/empty.txt"), success(server.url("/empty.txt"), 0, "empty.txt", false));
    const auto sent = server.requests("/empty.txt");
    // The first request's range is refused with 416, so a second request without a Range header
    // follows; exactly two are sent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].status, 416);
    EXPECT_EQ(sent[1].header("Range"), std::nullopt);
}

}  // namespace
}  // namespace qvn
