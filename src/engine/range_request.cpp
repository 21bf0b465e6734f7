/*
 * Sends one GET for a download, with a Range header only when the range asks for one, and turns a
 * missing response, a network failure or a rejected status into a DownloadError; any other
 * response is handed back.
 */
#include "engine/range_request.hpp"

#include <fmt/format.h>

namespace qvn {

std::string range_header_value(const RangeRequest& range) {
    // The range's end is exclusive, the header's last byte inclusive: start 100, end 200 gives
    // bytes=100-199; an open end gives bytes=100-.
    if (range.end == kOpenRangeEnd) return fmt::format("bytes={}-", range.start);
    return fmt::format("bytes={}-{}", range.start, range.end - 1);
}

Result<HttpResponse, DownloadError> send_range_request(HttpConnection& connection, std::string_view url,
                                                       const HeaderMap& headers, const RangeRequest& range,
                                                       std::stop_token stop,
                                                       std::optional<std::chrono::milliseconds> response_limit) {
    HttpRequest request{std::string(url), headers, response_limit};
    if (range.ranged) request.headers = merge_headers(headers, {{"Range", range_header_value(range)}});

    auto response = connection.get(request, stop);
    if (!response) {
        if (response.error().kind == HttpErrorKind::NoResponse) return fail(make_no_response_error());
        return fail(describe_network_error(response.error()));
    }
    if (auto failure = describe_status(response->status())) return fail(std::move(*failure));
    return std::move(response).value();
}

}  // namespace qvn
