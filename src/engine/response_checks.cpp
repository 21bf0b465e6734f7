/*
 * Checks a response against what was asked before its body is used: a resumed range must come back
 * as 206 from the asked position with the same total, and a full refetch with the same length.
 */
#include "engine/response_checks.hpp"

#include "engine/content_headers.hpp"

namespace qvn {

DownloadError make_wrong_range_error() { return DownloadError{"Server returned the wrong range", true, true, false}; }

DownloadError make_changed_file_error() {
    return DownloadError{"The file changed on the server. Use Restart to download it again.", false, false, false};
}

std::optional<DownloadError> check_range_response(const HttpResponse& response, std::uint64_t pos,
                                                  std::optional<std::uint64_t> size) {
    // Any other status, a 200 carrying the whole file among them, means the range was not
    // honoured.
    if (response.status() != 206) {
        return DownloadError{
            "The server no longer supports resuming this file. Use Restart to download it again.", false, false,
            false};
    }
    const auto range = parse_content_range(visible_ascii_header(response.headers(), "Content-Range"));
    if (!range) return DownloadError{"Server sent no Content-Range", true, true, false};
    // The total is compared before the start, so a changed file is reported ahead of a wrong
    // range.
    if (range->total && range->total != size) return make_changed_file_error();
    if (range->start != pos) return make_wrong_range_error();
    return std::nullopt;
}

std::optional<DownloadError> check_full_response(const HttpResponse& response, std::optional<std::uint64_t> size) {
    if (size && response.content_length() != size) return make_changed_file_error();
    return std::nullopt;
}

}  // namespace qvn
