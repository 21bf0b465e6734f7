#pragma once
// The two response headers a download reads: Content-Disposition for the server's file name and
// Content-Range for the range actually sent. Callers pass a value only when it is visible ASCII.

#include <cstdint>
#include <optional>
#include <string>

namespace qvn {

// The file name of a Content-Disposition value: the first non-empty "filename*" (RFC 8187:
// charset'language'percent-encoded, UTF-8 or ISO-8859-1), else the last "filename". Not sanitized.
std::optional<std::string> parse_content_disposition(const std::optional<std::string>& value);

struct ContentRange {
    std::uint64_t start = 0;
    std::optional<std::uint64_t> total;  // absent for "*"
    std::optional<std::uint64_t> last;   // the last byte sent; absent when it is not a number

    bool operator==(const ContentRange&) const = default;
};

// "bytes {start}-{last}/{total}"; a last byte or total that is not a number is absent.
std::optional<ContentRange> parse_content_range(const std::optional<std::string>& value);

// A range that cannot be what it claims: its last byte lies before its start or beyond the total.
bool contradicts_itself(const ContentRange& range);

}  // namespace qvn
