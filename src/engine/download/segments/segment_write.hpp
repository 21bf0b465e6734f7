#pragma once
// The one way workers store data: into the part file at the segment's position, then the
// segment's progress in the record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/download/download_context.hpp"
#include "engine/download/download_error.hpp"
#include "platform/result.hpp"

namespace qvn {

// Writes `buffer` at segment `index`'s position and advances it. Bytes beyond the segment's end
// (it was shortened by a split) are dropped. The buffer is empty afterwards, also on failure.
// Returns true when the segment is complete.
Result<bool, DownloadError> write_all_at(DownloadContext& context, std::size_t index, std::string& buffer);

// The two halves of write_all_at. The record's lock is not held in between, so a split may shorten
// the segment while its bytes are stored; counting takes only what still lies below its end.
struct StoredBytes {
    std::uint64_t pos = 0;    // where the bytes were stored
    std::uint64_t count = 0;  // how many, already cut at the segment's end as it was then
};
Result<StoredBytes, DownloadError> store_segment_bytes(DownloadContext& context, std::size_t index, std::string& buffer);
Result<bool, DownloadError> count_stored_bytes(DownloadContext& context, std::size_t index, StoredBytes stored);

}  // namespace qvn
