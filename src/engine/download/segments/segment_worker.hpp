#pragma once
// One connection of an HTTP download: claims a range (or splits the largest one another worker is
// fetching), fetches it into the part file through both rate limiters, retries with back-off, and
// claims the next, until nothing is left.

#include <cstdint>

#include "engine/download/download_context.hpp"
#include "engine/download/download_error.hpp"
#include "platform/result.hpp"

namespace qvn {

// Success also when the worker left quietly (nothing left to take, or a soft error while others
// work on). The last worker to end takes over any unfinished range.
Result<void, DownloadError> run_segment_worker(DownloadContext& context, std::uint32_t worker_number);

}  // namespace qvn
