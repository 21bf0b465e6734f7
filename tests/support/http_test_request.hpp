#pragma once
// Reading the request side of HTTP/1.1 for the test server: the request head and the Range header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/http_test_route.hpp"

namespace qvn::test {

// The method, target, path and headers of a complete request head (request line and header lines,
// without the blank line); nothing when it is malformed.
std::optional<RequestRecord> parse_request_head(std::string_view head);

// Whether the client asks to keep the connection open after this request.
bool wants_keep_alive(const RequestRecord& request, std::string_view version);

// The HTTP version of a request head ("HTTP/1.1").
std::string_view request_version(std::string_view head);

// The length of the request body announced by Content-Length (0 when absent); nothing when invalid.
std::optional<std::uint64_t> request_body_length(const RequestRecord& request);

// A single byte range "bytes=a-b", "bytes=a-" or "bytes=-n".
struct RangeRequest {
    std::optional<std::uint64_t> first;  // absent for the suffix form
    std::optional<std::uint64_t> last;   // absent for an open end; the suffix length for the suffix form
};

// The range of a Range header value; nothing when it is not one well-formed byte range (then the
// header is ignored, as a server may).
std::optional<RangeRequest> parse_range(std::string_view value);

// The bytes [first, last] of a body of `total` bytes that a range asks for; nothing when unsatisfiable.
struct ByteSpan {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};
std::optional<ByteSpan> resolve_range(const RangeRequest& range, std::uint64_t total);

// The standard reason phrase of a status ("Not Found"), or "Unknown".
std::string_view reason_phrase(int status);

bool equals_ignoring_case(std::string_view a, std::string_view b);

// The value of the first header of this name (case-insensitive), if any.
std::optional<std::string> find_header(const std::vector<Header>& headers, std::string_view name);

}  // namespace qvn::test
