/*
 * Hands the segments of a download's record to workers. The owned flags, one per segment index,
 * mark which segments are being fetched. A worker takes the first free unfinished segment, or, for
 * a resumable download, splits off the upper half of the largest owned one. Each function locks
 * state_mutex before claims.mutex, in the same order everywhere.
 */
#include "engine/download/segments/segment_claims.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace qvn {
namespace {

// Zero rather than a wrapped-around count when the position has passed the end, as after a split
// moved the end below it.
std::uint64_t remaining(const Segment& segment) { return segment.end - std::min(segment.end, segment.pos); }

// Halves the claimed segment with the most bytes left (the later one on a tie) and hands the upper
// half to the caller. Its owner learns the new end at its next write.
std::optional<std::size_t> split_largest(std::vector<Segment>& segments, std::vector<bool>& owned) {
    std::optional<std::size_t> largest;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Only owned segments with a known end compete, since halving needs an end.
        if (!owned[i] || segments[i].end == Segment::kUnknownEnd) continue;
        if (!largest || remaining(segments[i]) >= remaining(segments[*largest])) largest = i;
    }
    if (!largest || remaining(segments[*largest]) < kMinimumSplitRemainder) return std::nullopt;
    Segment& victim = segments[*largest];
    // Example: pos 1,000 and end 3,001,000 leave 3,000,000, so mid is 1,501,000; the owner keeps
    // 1,000 to 1,501,000 and the caller gets 1,501,000 to 3,001,000, already marked owned.
    const std::uint64_t mid = victim.pos + remaining(victim) / 2;
    const std::uint64_t old_end = victim.end;
    victim.end = mid;
    segments.push_back(Segment{mid, old_end, mid});
    owned.push_back(true);
    return segments.size() - 1;
}

}  // namespace

std::optional<std::size_t> claim_segment(DownloadContext& context) {
    std::lock_guard state_lock(context.engine.state_mutex);
    Download* record = context.engine.state.find(context.id);
    if (context.cancelled() || !record) return std::nullopt;
    std::lock_guard claims_lock(context.claims.mutex);
    auto& owned = context.claims.owned;
    auto& segments = record->segments;
    // The flags grow with the record, and new entries start free, since segments may outnumber
    // them.
    if (owned.size() < segments.size()) owned.resize(segments.size(), false);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!owned[i] && !segments[i].complete()) {
            owned[i] = true;
            return i;
        }
    }
    // Without range support no part of the body can be asked for on its own, so there is nothing
    // to split.
    if (!context.resumable) return std::nullopt;
    return split_largest(segments, owned);
}

void release_claim(DownloadContext& context, std::size_t index) {
    std::lock_guard state_lock(context.engine.state_mutex);
    std::lock_guard claims_lock(context.claims.mutex);
    if (index < context.claims.owned.size()) context.claims.owned[index] = false;
}

bool reclaim_segment(DownloadContext& context, std::size_t index) {
    std::lock_guard state_lock(context.engine.state_mutex);
    Download* record = context.engine.state.find(context.id);
    if (context.cancelled() || !record || index >= record->segments.size()) return false;
    std::lock_guard claims_lock(context.claims.mutex);
    auto& owned = context.claims.owned;
    if (owned.size() < record->segments.size()) owned.resize(record->segments.size(), false);
    if (owned[index] || record->segments[index].complete()) return false;
    owned[index] = true;
    return true;
}

bool has_unfinished_segment(DownloadContext& context) {
    std::lock_guard lock(context.engine.state_mutex);
    const Download* record = context.engine.state.find(context.id);
    if (!record) return false;
    // Segments of unknown end don't count: their end is set only when their body ends.
    return std::any_of(record->segments.begin(), record->segments.end(), [](const Segment& segment) {
        return segment.end != Segment::kUnknownEnd && !segment.complete();
    });
}

}  // namespace qvn
