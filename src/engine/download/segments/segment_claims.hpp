#pragma once
// Which worker fetches which range: claiming a free segment or splitting the largest one another
// worker is still fetching. Every function takes the engine's state lock itself.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/download/download_context.hpp"

namespace qvn {

// A split is only worth a new connection when at least this much is left.
inline constexpr std::uint64_t kMinimumSplitRemainder = 786'432;

// The index of the segment the caller now owns, or nothing when there is no work left to take
// (or the job was cancelled or its record removed).
std::optional<std::size_t> claim_segment(DownloadContext& context);

// Gives up ownership of segment `index`, so that the next claiming worker may take it.
void release_claim(DownloadContext& context, std::size_t index);

// Takes segment `index` back after a pause in which it was given up; false when another worker
// owns it now or it is complete.
bool reclaim_segment(DownloadContext& context, std::size_t index);

// True when a segment with a known end is not complete yet.
bool has_unfinished_segment(DownloadContext& context);

}  // namespace qvn
