#pragma once
// Every failure of an HTTP download: a sentence for the user plus the flags that decide retries,
// quiet worker exits and whether the outcome is recorded at all.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/http/http_error.hpp"
#include "platform/result.hpp"

namespace qvn {

struct DownloadError {
    std::string message;
    bool retryable = false;  // send the same request again, with back-off
    bool soft = false;       // one worker among several may leave quietly with it
    bool cancelled = false;  // the job was stopped or its record removed: nothing is recorded

    bool operator==(const DownloadError&) const = default;
};

// "cancelled".
DownloadError make_cancelled_error();

// Passes a record looked up by id through, or fails with "cancelled" when it was removed.
template <class T>
Result<T*, DownloadError> make_cancelled_error(T* record) {
    if (record == nullptr) return fail(make_cancelled_error());
    return record;
}

// "Download ended with missing data".
DownloadError make_missing_data_error();

// "Disk error: {}": a system error reads "Permission denied (os error 13)".
DownloadError describe_disk_error(const std::error_code& error);
DownloadError describe_disk_error(std::string_view text);

// The sentence for a failed request or body.
DownloadError describe_network_error(const HttpError& error);

// The failure for a status that is not a success (not 200 to 299); nothing for a success.
std::optional<DownloadError> describe_status(int status);

// "The server didn't respond": no response headers within the limit.
DownloadError make_no_response_error();

}  // namespace qvn
