#pragma once
// A plain-file download from its first request to a complete file under its final name: resume or
// probe, name, plan, part file, the segment workers, and the final check and move.

#include <cstdint>

#include "engine/download/download_error.hpp"
#include "engine/job.hpp"
#include "engine/rate_limiter.hpp"
#include "platform/result.hpp"

namespace qvn {

class Engine;

// On success the record is Completed under its final name, with the file in place.
Result<void, DownloadError> run_http_download(Engine& engine, const JobShared& job, std::uint64_t id,
                                              RateLimiter& limiter);

}  // namespace qvn
