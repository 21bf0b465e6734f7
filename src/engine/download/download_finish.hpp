#pragma once
// The last step of a plain-file download: every planned byte must have arrived; then the part file
// is cut to the file's size, flushed and moved to a free name, and the record is Completed.

#include <cstdint>
#include <stop_token>

#include "engine/download/download_error.hpp"
#include "engine/http/http_timing.hpp"
#include "platform/files/positional_file.hpp"
#include "platform/result.hpp"

namespace qvn {

class Engine;

// `file` is the download's open part file. A plan with a range still short fails with the
// missing-data error and leaves the part file where it is.
Result<void, DownloadError> finish_download(Engine& engine, std::uint64_t id, PositionalFile file,
                                            const HttpTiming& timing, std::stop_token cancel);

}  // namespace qvn
