#pragma once
// The one way workers store data: into the part file at the segment's position, then the
// segment's progress in the record.

#include <cstddef>
#include <string>

#include "engine/download/download_context.hpp"
#include "engine/download/download_error.hpp"
#include "platform/result.hpp"

namespace qvn {

// Writes `buffer` at segment `index`'s position and advances it. Bytes beyond the segment's end
// (it was shortened by a split) are dropped. The buffer is empty afterwards, also on failure.
// Returns true when the segment is complete.
Result<bool, DownloadError> write_all_at(DownloadContext& context, std::size_t index, std::string& buffer);

}  // namespace qvn
