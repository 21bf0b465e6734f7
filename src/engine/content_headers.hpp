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

    bool operator==(const ContentRange&) const = default;
};

// "bytes {start}-{end}/{total}"; the end is not read, a total that is not a number is absent.
std::optional<ContentRange> parse_content_range(const std::optional<std::string>& value);

}  // namespace qvn
