#pragma once
// Whether a response carries the bytes that were asked for, before any of them is written.

#include <cstdint>
#include <optional>

#include "engine/download_error.hpp"
#include "engine/http/http_response.hpp"

namespace qvn {

// "Server returned the wrong range": the range starts elsewhere than asked (retried).
DownloadError make_wrong_range_error();

// "The file changed on the server. Use Restart to download it again."
DownloadError make_changed_file_error();

// A range asked from `pos` of a file of `size` bytes: 206, a Content-Range that starts at `pos`,
// and a total that is `size` (a total of "*" passes).
std::optional<DownloadError> check_range_response(const HttpResponse& response, std::uint64_t pos,
                                                  std::optional<std::uint64_t> size);

// A whole file asked again: its length must be the one learnt at the start, when one was.
std::optional<DownloadError> check_full_response(const HttpResponse& response, std::optional<std::uint64_t> size);

}  // namespace qvn
