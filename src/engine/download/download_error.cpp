/*
 * Builds a DownloadError for each kind of failure, setting message, retryable, soft and cancelled
 * in that order. Disk errors share one prefix, network errors map their kind to a sentence and
 * flags, and a status maps to nothing on success or to a failure whose flags depend on the code.
 */
#include "engine/download/download_error.hpp"

#include <fmt/format.h>

#include "engine/http/status_text.hpp"

namespace qvn {

DownloadError make_cancelled_error() {
    return DownloadError{"cancelled", false, false, true};
}

DownloadError make_missing_data_error() {
    return DownloadError{"Download ended with missing data", false, false, false};
}

DownloadError describe_disk_error(const std::error_code& error) {
    const bool from_system =
        error.category() == std::system_category() || error.category() == std::generic_category();
    // Only system and generic codes add their number to the message; other categories give the
    // message alone.
    if (from_system)
        return describe_disk_error(fmt::format("{} (os error {})", error.message(), error.value()));
    return describe_disk_error(error.message());
}

DownloadError describe_disk_error(std::string_view text) {
    return DownloadError{fmt::format("Disk error: {}", text), false, false, false};
}

DownloadError make_no_response_error() {
    return DownloadError{"The server didn't respond", true, true, false};
}

DownloadError describe_network_error(const HttpError& error) {
    if (error.kind == HttpErrorKind::Cancelled) return make_cancelled_error();
    // Build and redirect-limit errors are final, neither retried nor soft; every other kind except
    // Cancelled is both.
    const bool final = error.kind == HttpErrorKind::Build || error.kind == HttpErrorKind::RedirectLimit;
    DownloadError result{{}, !final, !final, false};
    if (error.kind == HttpErrorKind::Timeout || error.kind == HttpErrorKind::NoResponse) {
        result.message = "The server stopped responding (timed out)";
    } else if (error.kind == HttpErrorKind::Connect) {
        result.message = fmt::format("Couldn't connect to the server ({})", error.text);
    } else if (error.kind == HttpErrorKind::RedirectLimit) {
        result.message = "Too many redirects";
    } else if (!error.text.empty()) {
        result.message = fmt::format("Network error: {}", error.text);
    } else {
        result.message = error.description;
    }
    return result;
}

std::optional<DownloadError> describe_status(int status) {
    if (status >= 200 && status <= 299) return std::nullopt;
    if (status == 416) {
        return DownloadError{"The server rejected the byte range (416). Try Restart.", false, false, false};
    }
    // Server errors, 408 and 429 are retried; 416 is neither retried nor soft; any other failure,
    // such as 404, is soft but not retried.
    if ((status >= 500 && status <= 599) || status == 408 || status == 429) {
        return DownloadError{fmt::format("Server error {}", status_text(status)), true, true, false};
    }
    return DownloadError{fmt::format("HTTP {}", status_text(status)), false, true, false};
}

}  // namespace qvn
