/*
 * Builds and sends a plain-file download's GET and maps the outcome to a DownloadError.
 * send_range_request adds Range, and If-Range when given, only to a ranged request, and turns
 * transport failures and failing statuses into errors. send_first_request asks for bytes from 0;
 * when the server answers 416, it repeats the request once without a Range, within whatever
 * remains of the overall limit.
 */
#include "engine/download/range_request.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/http/http_client.hpp"

namespace qvn {
namespace {

constexpr int kRangeNotSatisfiable = 416;

}  // namespace

std::string range_header_value(const RangeRequest& range) {
    if (range.end == kOpenRangeEnd) return fmt::format("bytes={}-", range.start);
    // end is exclusive but the header's end is inclusive: start 0 and end 1000 give bytes=0-999.
    return fmt::format("bytes={}-{}", range.start, range.end - 1);
}

Result<HttpResponse, DownloadError> send_range_request(
    HttpConnection& connection, std::string_view url, const HeaderMap& headers, const RangeRequest& range,
    std::stop_token stop, std::optional<std::chrono::milliseconds> response_limit) {
    HttpRequest request{std::string(url), headers, response_limit};
    if (range.ranged) {
        HeaderMap added{{"Range", range_header_value(range)}};
        if (range.if_range) added.emplace_back("If-Range", *range.if_range);
        request.headers = merge_headers(headers, added);
    }

    auto response = connection.get(request, stop);
    if (!response) {
        // A request that got no response keeps its own error; every other transport failure is
        // described from the HTTP error.
        if (response.error().kind == HttpErrorKind::NoResponse) return fail(make_no_response_error());
        return fail(describe_network_error(response.error()));
    }
    if (auto failure = describe_status(response->status())) return fail(std::move(*failure));
    return std::move(response).value();
}

Result<HttpResponse, DownloadError> send_first_request(
    HttpConnection& connection, std::string_view url, const HeaderMap& headers, std::uint64_t end,
    std::stop_token stop, std::optional<std::chrono::milliseconds> overall_limit) {
    using std::chrono::milliseconds;
    const auto started = std::chrono::steady_clock::now();
    const milliseconds response_timeout = connection.options().timing.response_timeout;
    auto limit_left = [&]() -> milliseconds {
        if (!overall_limit) return response_timeout;
        const auto spent = std::chrono::ceil<milliseconds>(std::chrono::steady_clock::now() - started);
        // Each request waits at most the response time-out, cut to the time left of the overall
        // limit and never below zero. Spent time is rounded up: with a limit of 10000 ms and 8500
        // ms spent, 1500 ms remain.
        return std::min(response_timeout, std::max(milliseconds(0), *overall_limit - spent));
    };
    auto response =
        send_range_request(connection, url, headers, RangeRequest{true, 0, end}, stop, limit_left());
    // Only the exact 416 error leads to a second request; success and every other error are
    // returned as they are.
    if (response || response.error() != *describe_status(kRangeNotSatisfiable)) return response;
    const milliseconds left = limit_left();
    // If no time is left for the second request, the no-response error is returned.
    if (left <= milliseconds(0)) return fail(make_no_response_error());
    return send_range_request(connection, url, headers, RangeRequest{}, stop, left);
}

}  // namespace qvn
