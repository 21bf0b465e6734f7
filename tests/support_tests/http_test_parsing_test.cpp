/*
 * Checks the helpers behind the test HTTP server without any network. expected_bytes must give the
 * same bytes for any slice of a seeded stream. Single byte ranges must parse and resolve against a
 * total size. A request head must keep its header names' case while lookups ignore case.
 */
#include <gtest/gtest.h>

#include "support/http_test_content.hpp"
#include "support/http_test_request.hpp"

namespace qvn::test {
namespace {

TEST(TestContent, AnySliceMatchesTheWholeAndSeedsDiffer) {
    // Every slice is compared with the same bytes cut from this one stream of 1000 bytes, seed 7;
    // a slice that would run past byte 1000 is skipped.
    const std::string whole = expected_bytes(7, 0, 1000);
    for (std::uint64_t offset : {0, 1, 7, 8, 9, 333, 999}) {
        for (std::uint64_t length : {0, 1, 5, 8, 17}) {
            if (offset + length > whole.size()) continue;
            EXPECT_EQ(expected_bytes(7, offset, length), whole.substr(offset, length))
                << offset << "+" << length;
        }
    }
    EXPECT_NE(expected_bytes(8, 0, 64), whole.substr(0, 64));
    // Bytes shifted by one must differ, so data written at the wrong offset fails its check.
    EXPECT_NE(expected_bytes(7, 1, 64), whole.substr(0, 64));  // shifted content never looks right
}

struct RangeCase {
    const char* header;
    std::uint64_t total;
    std::optional<ByteSpan> expected;  // nothing: ignored or unsatisfiable
    bool well_formed;
};

TEST(TestRangeHeader, ParsesAndResolvesSingleRanges) {
    // For example, "bytes=-10" of 1000 resolves to 990..999, and "bytes=900-5000" is cut to end at
    // 999. "bytes=1000-" parses but starts past the end, so nothing resolves. Reversed, multiple,
    // non-byte and non-numeric ranges don't parse at all.
    const RangeCase cases[] = {
        {"bytes=0-99", 1000, ByteSpan{0, 99}, true},
        {"bytes=900-", 1000, ByteSpan{900, 999}, true},
        {"bytes=900-5000", 1000, ByteSpan{900, 999}, true},
        {"bytes=-10", 1000, ByteSpan{990, 999}, true},
        {"bytes=-5000", 1000, ByteSpan{0, 999}, true},
        {"bytes=1000-", 1000, std::nullopt, true},
        {"bytes=0-0", 0, std::nullopt, true},
        {"bytes=-0", 1000, std::nullopt, true},
        {"bytes=5-4", 1000, std::nullopt, false},
        {"bytes=0-1,5-6", 1000, std::nullopt, false},
        {"items=0-1", 1000, std::nullopt, false},
        {"bytes=x-1", 1000, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto range = parse_range(c.header);
        EXPECT_EQ(range.has_value(), c.well_formed) << c.header;
        if (!range) continue;
        const auto span = resolve_range(*range, c.total);
        ASSERT_EQ(span.has_value(), c.expected.has_value()) << c.header;
        if (span) {
            EXPECT_EQ(span->first, c.expected->first) << c.header;
            EXPECT_EQ(span->last, c.expected->last) << c.header;
        }
    }
}

TEST(TestRequestHead, KeepsHeaderCaseAndSplitsTheQuery) {
    const auto request =
        parse_request_head("GET /a/b?x=1 HTTP/1.1\r\nHost: h\r\nX-MiXeD:  v a \r\nRange: bytes=0-");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->target, "/a/b?x=1");
    EXPECT_EQ(request->path, "/a/b");
    ASSERT_EQ(request->headers.size(), 3u);
    EXPECT_EQ(request->headers[1], (Header{"X-MiXeD", "v a"}));
    EXPECT_EQ(request->header("x-mixed"), "v a");
    // A request line without a version, or one header line without a colon, fails the whole head.
    EXPECT_FALSE(parse_request_head("GET /\r\nHost: h"));
    EXPECT_FALSE(parse_request_head("GET / HTTP/1.1\r\nno colon"));
}

}  // namespace
}  // namespace qvn::test
