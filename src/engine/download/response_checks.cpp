/*
 * Checks that a server's answer to a ranged or whole-file request fits the download's stored size
 * and version, and returns the DownloadError that describes any mismatch.
 */
#include "engine/download/response_checks.hpp"

#include "engine/download/content_headers.hpp"

namespace qvn {

DownloadError make_wrong_range_error() { return DownloadError{"Server returned the wrong range", true, true, false}; }

DownloadError make_changed_file_error() {
    return DownloadError{"The file changed on the server. Use Restart to download it again.", false, false, false};
}

namespace {

// The answer names a version of the file other than the one asked for with If-Range.
bool names_another_version(const HttpResponse& response, const std::string& validator) {
    // A validator beginning with a double quote is compared as an ETag, and any other as a
    // Last-Modified value.
    const bool is_etag = validator.starts_with('"');
    const auto own = is_etag ? visible_ascii_header(response.headers(), "ETag")
                             : visible_ascii_header(response.headers(), "Last-Modified");
    // A response without the matching header does not count as another version.
    return own && *own != validator;
}

}  // namespace

std::optional<DownloadError> check_range_response(const HttpResponse& response, std::uint64_t pos,
                                                  const FileVersion& version) {
    if (response.status() != 206) {
        // The server answered If-Range with the whole file: the version asked for is gone.
        if (version.validator) return make_changed_file_error();
        return DownloadError{
            "The server no longer supports resuming this file. Use Restart to download it again.", false, false,
            false};
    }
    const auto range = parse_content_range(visible_ascii_header(response.headers(), "Content-Range"));
    if (!range) return DownloadError{"Server sent no Content-Range", true, true, false};
    // A Content-Range without a total is not compared with the stored size.
    if (range->total && range->total != version.size) return make_changed_file_error();
    if (version.validator && names_another_version(response, *version.validator)) return make_changed_file_error();
    // The start is checked after the version checks, so a changed file is reported as changed
    // rather than as the wrong range.
    if (range->start != pos || contradicts_itself(*range)) return make_wrong_range_error();
    return std::nullopt;
}

bool starts_at_zero(const HttpResponse& response) {
    const auto range = parse_content_range(visible_ascii_header(response.headers(), "Content-Range"));
    // No Content-Range passes; otherwise the range must start at 0 and be consistent with itself.
    return !range || (range->start == 0 && !contradicts_itself(*range));
}

std::optional<DownloadError> check_full_response(const HttpResponse& response, std::optional<std::uint64_t> size) {
    // Without a stored size any length passes; with one, a Content-Length that differs from it
    // means the file changed.
    if (size && response.content_length() != size) return make_changed_file_error();
    return std::nullopt;
}

}  // namespace qvn
