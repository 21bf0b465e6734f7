/*
 * Splits a known file size into contiguous ranges of equal size for parallel fetching.
 */
#include "engine/download/segments/segment_plan.hpp"

#include <algorithm>

namespace qvn {

std::vector<Segment> plan_segments(std::uint64_t size, std::uint8_t connections) {
    constexpr std::uint64_t kMinimumSegment = 1'048'576;
    if (size == 0) return {Segment{0, 0, 0}};
    // Example: 2,621,440 bytes over 8 connections gives min(2, 8) = 2 segments of 1,310,720. A
    // file under 1 MiB, or 0 connections, gives one.
    const std::uint64_t count =
        std::min<std::uint64_t>(std::max<std::uint64_t>(size / kMinimumSegment, 1), std::max<std::uint8_t>(connections, 1));
    const std::uint64_t part = size / count;
    std::vector<Segment> segments;
    segments.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t start = i * part;
        segments.push_back(Segment{start, i + 1 == count ? size : (i + 1) * part, start});
    }
    return segments;
}

}  // namespace qvn
