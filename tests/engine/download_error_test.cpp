/*
 * Tests how HTTP statuses, network failures and disk failures become DownloadError values, along
 * with the request headers, Range header and timing defaults a download uses. Each DownloadError
 * is built from a message and three flags, the last being cancelled, and is compared whole, so
 * every flag is pinned by each case.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include "engine/download/download_error.hpp"
#include "engine/download/range_request.hpp"
#include "engine/download/request_headers.hpp"
#include "engine/http/http_timing.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

struct StatusCase {
    int status;
    std::string message;
    bool retryable;
    bool soft;
};
void PrintTo(const StatusCase& c, std::ostream* out) { *out << "HTTP " << c.status; }

class DescribeStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(DescribeStatus, MapsToTheSentenceAndFlags) {
    const auto& expected = GetParam();
    const auto error = describe_status(expected.status);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, (DownloadError{expected.message, expected.retryable, expected.soft, false}));
}

// 416 gets its own advice and neither flag. 5xx, 408 and 429 are server errors that are retryable
// and soft. Every other non-2xx status reads HTTP plus the code and is soft but not retryable. A
// code with no known reason phrase still gets a message.
INSTANTIATE_TEST_SUITE_P(
    Table, DescribeStatus,
    testing::Values(StatusCase{416, "The server rejected the byte range (416). Try Restart.", false, false},
                    StatusCase{503, "Server error 503 Service Unavailable", true, true},
                    StatusCase{500, "Server error 500 Internal Server Error", true, true},
                    StatusCase{599, "Server error 599 <unknown status code>", true, true},
                    StatusCase{408, "Server error 408 Request Timeout", true, true},
                    StatusCase{429, "Server error 429 Too Many Requests", true, true},
                    StatusCase{403, "HTTP 403 Forbidden", false, true},
                    StatusCase{404, "HTTP 404 Not Found", false, true},
                    StatusCase{304, "HTTP 304 Not Modified", false, true},
                    StatusCase{302, "HTTP 302 Found", false, true},
                    StatusCase{499, "HTTP 499 <unknown status code>", false, true},
                    StatusCase{199, "HTTP 199 <unknown status code>", false, true}));

// Any 2xx status, including partial content, yields no error.
TEST(DescribeStatusSuccess, IsNoError) {
    EXPECT_FALSE(describe_status(200).has_value());
    EXPECT_FALSE(describe_status(206).has_value());
    EXPECT_FALSE(describe_status(299).has_value());
}

struct NetworkCase {
    HttpError error;
    DownloadError expected;
};
void PrintTo(const NetworkCase& c, std::ostream* out) { *out << c.error.text; }

class DescribeNetworkError : public testing::TestWithParam<NetworkCase> {};

TEST_P(DescribeNetworkError, MapsTheKind) {
    EXPECT_EQ(describe_network_error(GetParam().error), GetParam().expected);
}

// Timeouts, refused connections and uncategorised failures are retryable and soft, while redirect
// limits and build failures are final. Other prefixes the text with Network error, and when that
// text is empty the second string is used as is. Cancelled sets only the cancelled flag.
INSTANTIATE_TEST_SUITE_P(
    Table, DescribeNetworkError,
    testing::Values(NetworkCase{{HttpErrorKind::Timeout, "Connection timed out", "t"},
                                {"The server stopped responding (timed out)", true, true, false}},
                    NetworkCase{{HttpErrorKind::Connect, "Connection refused", "c"},
                                {"Couldn't connect to the server (Connection refused)", true, true, false}},
                    NetworkCase{{HttpErrorKind::RedirectLimit, "too many redirects", "r"},
                                {"Too many redirects", false, false, false}},
                    NetworkCase{{HttpErrorKind::Build, "URL scheme is not allowed", "builder error"},
                                {"Network error: URL scheme is not allowed", false, false, false}},
                    NetworkCase{{HttpErrorKind::Other, "Recv failure: Connection reset by peer", "x"},
                                {"Network error: Recv failure: Connection reset by peer", true, true, false}},
                    NetworkCase{{HttpErrorKind::Other, "", "error sending request"},
                                {"error sending request", true, true, false}},
                    NetworkCase{{HttpErrorKind::Cancelled, "", "cancelled"},
                                {"cancelled", false, false, true}}));

// Disk errors are neither retryable nor soft, and an error_code is rendered with its system
// message and number.
TEST(FixedErrors, HaveTheirTextsAndFlags) {
    EXPECT_EQ(make_cancelled_error(), (DownloadError{"cancelled", false, false, true}));
    EXPECT_EQ(make_missing_data_error(),
              (DownloadError{"Download ended with missing data", false, false, false}));
    EXPECT_EQ(make_no_response_error(), (DownloadError{"The server didn't respond", true, true, false}));
    EXPECT_EQ(describe_disk_error(std::error_code(EACCES, std::generic_category())).message,
              "Disk error: Permission denied (os error 13)");
    EXPECT_EQ(describe_disk_error("write returned 0"),
              (DownloadError{"Disk error: write returned 0", false, false, false}));
}

// A non-null pointer passes through as the value; null yields the cancelled error instead.
TEST(FixedErrors, CancelledPassesARecordThrough) {
    int record = 7;
    auto found = make_cancelled_error(&record);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, &record);
    auto gone = make_cancelled_error(static_cast<int*>(nullptr));
    ASSERT_FALSE(gone.has_value());
    EXPECT_TRUE(gone.error().cancelled);
}

// A fresh record has no agent, referrer or cookie, so the default agent is used and exactly three
// headers are sent, in this order.
TEST(BuildRequestHeaders, DefaultsWithoutReferrerOrCookie) {
    Download record;
    EXPECT_EQ(
        build_request_headers(record, "Quorvane/0.3.0"),
        (HeaderMap{{"User-Agent", "Quorvane/0.3.0"}, {"Accept-Encoding", "identity"}, {"Accept", "*/*"}}));
}

TEST(BuildRequestHeaders, RecordValuesAndWhatIsLeftOut) {
    Download record;
    // Empty values differ from absent ones: an empty agent replaces the default and an empty
    // Referer is still sent, while an empty cookie is left out.
    record.user_agent = "";
    record.referrer = "";
    record.cookies = "";
    EXPECT_EQ(
        build_request_headers(record, "Default"),
        (HeaderMap{{"User-Agent", ""}, {"Accept-Encoding", "identity"}, {"Accept", "*/*"}, {"Referer", ""}}));

    // Tabs and non-ASCII bytes are allowed, but a line break in the referrer removes the Referer
    // header entirely.
    record.user_agent = "Agent\tX \xc3\xa9";
    record.referrer = "https://a.example/\nInjected: yes";
    record.cookies = "k=v";
    EXPECT_EQ(build_request_headers(record, "Default"), (HeaderMap{{"User-Agent", "Agent\tX \xc3\xa9"},
                                                                   {"Accept-Encoding", "identity"},
                                                                   {"Accept", "*/*"},
                                                                   {"Cookie", "k=v"}}));
    // A control byte drops User-Agent instead of falling back to the default, so Accept-Encoding
    // becomes the first header.
    record.user_agent = std::string("bad\x7f");
    EXPECT_EQ(build_request_headers(record, "Default").front().first, "Accept-Encoding");
}

// The end is exclusive, so {1000, 2000} asks for bytes 1000 through 1999 and a one-byte range at 0
// reads 0-0; kOpenRangeEnd leaves the end open.
TEST(RangeHeaderValue, ClosedAndOpenRanges) {
    EXPECT_EQ(range_header_value({true, 1000, 2000}), "bytes=1000-1999");
    EXPECT_EQ(range_header_value({true, 1000, kOpenRangeEnd}), "bytes=1000-");
    EXPECT_EQ(range_header_value({true, 0, 1}), "bytes=0-0");
}

// retry_delay doubles from one second per attempt and caps at 30 seconds, so attempt 6, which
// would be 32 s, and every later attempt wait 30 s.
TEST(HttpTiming, DefaultsAndBackOff) {
    const HttpTiming timing;
    EXPECT_EQ(timing.connect_timeout, 15s);
    EXPECT_EQ(timing.response_timeout, 30s);
    EXPECT_EQ(timing.chunk_timeout, 30s);
    EXPECT_EQ(timing.link_check_limit, 12s);
    EXPECT_EQ(timing.file_retry_interval, 50ms);
    EXPECT_EQ(timing.file_open_retries, 20u);
    EXPECT_EQ(timing.file_delete_attempts, 40u);
    std::vector<std::chrono::milliseconds> delays;
    for (std::uint32_t n = 1; n <= 7; ++n) delays.push_back(retry_delay(n));
    EXPECT_EQ(delays, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 30s, 30s}));
}

}  // namespace
}  // namespace qvn
