/*
 * Stores a worker's buffered bytes in two steps. store_segment_bytes reads the segment's position
 * under the state lock and writes the bytes to the part file without it. count_stored_bytes then
 * retakes the lock to advance the segment and the record's downloaded count. write_all_at joins
 * both and reports whether the segment is complete.
 */
#include "engine/download/segments/segment_write.hpp"

#include <algorithm>
#include <string_view>

#include "engine/engine.hpp"

namespace qvn {
namespace {

struct SegmentPosition {
    std::uint64_t pos = 0;
    std::uint64_t end = 0;
};

Result<SegmentPosition, DownloadError> read_position(DownloadContext& context, std::size_t index) {
    std::lock_guard lock(context.engine.state_mutex);
    const Download* record = context.engine.state.find(context.id);
    if (context.cancelled() || !record || index >= record->segments.size()) return fail(make_cancelled_error());
    return SegmentPosition{record->segments[index].pos, record->segments[index].end};
}

// Loops because a positional write may store fewer bytes than given; a write of zero bytes is an
// error so the loop cannot spin.
std::optional<DownloadError> write_fully(const PositionalFile& file, std::string_view data, std::uint64_t offset) {
    const std::uint64_t first = offset;
    const std::uint64_t length = data.size();
    while (!data.empty()) {
        auto written = file.write_at(data, offset);
        if (!written) return describe_disk_error(written.error());
        if (*written == 0) return describe_disk_error(std::string_view("write returned 0"));
        data.remove_prefix(*written);
        offset += *written;
    }
    // Whole blocks go to the disk while the download goes on, so the flush before the final
    // rename has little left to do. Larger blocks keep the cost per byte low.
    constexpr std::uint64_t kWritebackBlock = 8ull << 20;
    const std::uint64_t end = first + length;
    // Example: with 8,388,608-byte blocks, writing 1,000 bytes at 8,388,000 ends at 8,389,000,
    // crossing into block 1, so block 0, from 0 to 8,388,608, is written back.
    if (first / kWritebackBlock != end / kWritebackBlock) {
        const std::uint64_t block_end = end / kWritebackBlock * kWritebackBlock;
        file.start_writeback(block_end - kWritebackBlock, kWritebackBlock);
    }
    return std::nullopt;
}

}  // namespace

Result<StoredBytes, DownloadError> store_segment_bytes(DownloadContext& context, std::size_t index, std::string& buffer) {
    auto position = read_position(context, index);
    if (!position) {
        buffer.clear();
        return fail(position.error());
    }
    const auto [pos, end] = *position;

    // Takes the buffer's size off the unwritten counter atomically, stopping at zero rather than
    // wrapping.
    std::uint64_t unwritten = context.job.unwritten->load();
    while (!context.job.unwritten->compare_exchange_weak(unwritten, unwritten - std::min<std::uint64_t>(unwritten, buffer.size()))) {
    }

    // Example: pos 100, end 150 and 80 buffered bytes store 50. A segment already at its end
    // stores none and reports a count of 0.
    const std::uint64_t count = pos < end ? std::min<std::uint64_t>(buffer.size(), end - pos) : 0;
    std::optional<DownloadError> failure;
    if (count > 0) failure = write_fully(context.file, std::string_view(buffer).substr(0, count), pos);
    buffer.clear();
    if (failure) return fail(std::move(*failure));
    return StoredBytes{pos, count};
}

Result<bool, DownloadError> count_stored_bytes(DownloadContext& context, std::size_t index, StoredBytes stored) {
    std::lock_guard lock(context.engine.state_mutex);
    Download* record = context.engine.state.find(context.id);
    // If the position changed since the store, the stored bytes are not counted and the call fails
    // as cancelled.
    if (context.cancelled() || !record || index >= record->segments.size() ||
        record->segments[index].pos != stored.pos) {
        return fail(make_cancelled_error());
    }
    // A split may have moved the end below what was just written; the bytes past it belong to the
    // new segment, whose worker stores the same bytes again and counts them.
    Segment& segment = record->segments[index];
    // Example: 50 bytes stored at 100, after a split moved the end to 120, advance the segment by
    // 20, to 120, which completes it.
    const std::uint64_t advance = std::min(stored.count, segment.end - std::min(segment.end, stored.pos));
    segment.pos = stored.pos + advance;
    record->downloaded += advance;
    return segment.pos >= segment.end;
}

Result<bool, DownloadError> write_all_at(DownloadContext& context, std::size_t index, std::string& buffer) {
    // An empty buffer writes nothing and only reports whether the segment is already complete.
    if (buffer.empty()) {
        auto position = read_position(context, index);
        if (!position) return fail(position.error());
        return position->pos >= position->end;
    }
    auto stored = store_segment_bytes(context, index, buffer);
    if (!stored) return fail(std::move(stored).error());
    return count_stored_bytes(context, index, *stored);
}

}  // namespace qvn
