#pragma once
// The one request of a plain-file download: a GET, optionally for a byte range, whose outcome is
// either a response with a success status or the DownloadError that describes it.

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/download/download_error.hpp"
#include "engine/http/header_map.hpp"
#include "engine/http/http_connection.hpp"
#include "engine/http/http_response.hpp"
#include "platform/result.hpp"

namespace qvn {

inline constexpr std::uint64_t kOpenRangeEnd = std::numeric_limits<std::uint64_t>::max();

struct RangeRequest {
    bool ranged = false;
    std::uint64_t start = 0;
    std::uint64_t end = kOpenRangeEnd;  // exclusive; kOpenRangeEnd asks for everything from `start`
    // Sent as If-Range with a ranged request: the server sends the range only from this version of
    // the file, and the whole file otherwise.
    std::optional<std::string> if_range{};
};

// The Range value for a request: "bytes={start}-{end - 1}", or "bytes={start}-" for an open end.
std::string range_header_value(const RangeRequest& range);

// Sends a GET for `url` with `headers` (and Range when ranged) and waits for the response headers,
// at most the connection's response time-out or `response_limit` when given. A stop gives the
// "cancelled" error.
Result<HttpResponse, DownloadError> send_range_request(
    HttpConnection& connection, std::string_view url, const HeaderMap& headers, const RangeRequest& range,
    std::stop_token stop = {}, std::optional<std::chrono::milliseconds> response_limit = {});

// The first request of a download or link check: bytes from 0 up to `end`. A server that refuses
// it with 416, as many do for an empty file, is asked once more without a Range, so an empty file
// is fetched like any other. `overall_limit`, when given, bounds both requests together.
Result<HttpResponse, DownloadError> send_first_request(
    HttpConnection& connection, std::string_view url, const HeaderMap& headers, std::uint64_t end,
    std::stop_token stop = {}, std::optional<std::chrono::milliseconds> overall_limit = {});

}  // namespace qvn
