#pragma once
// Whether a response carries the bytes that were asked for, before any of them is written.

#include <cstdint>
#include <optional>

#include "engine/download/download_error.hpp"
#include "engine/http/http_response.hpp"

namespace qvn {

// "Server returned the wrong range": the range starts elsewhere than asked (retried).
DownloadError make_wrong_range_error();

// "The file changed on the server. Use Restart to download it again."
DownloadError make_changed_file_error();

// What a range answer must match: the file's size and the validator of the version being fetched.
struct FileVersion {
    std::optional<std::uint64_t> size;
    std::optional<std::string> validator;  // sent as If-Range; none for a server that gave none
};

// A range asked from `pos`: 206 (a 200 to a request with If-Range is the whole of a changed file),
// a Content-Range that starts at `pos` and whose last byte lies between its start and its total,
// a total that is the version's size (a total of "*" passes), and no other validator.
std::optional<DownloadError> check_range_response(const HttpResponse& response, std::uint64_t pos,
                                                  const FileVersion& version);

// A 206 to a request that started at byte 0: the answer must start there and be self-consistent.
bool starts_at_zero(const HttpResponse& response);

// A whole file asked again: its length must be the one learnt at the start, when one was.
std::optional<DownloadError> check_full_response(const HttpResponse& response, std::optional<std::uint64_t> size);

}  // namespace qvn
