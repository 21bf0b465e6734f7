/*
 * Scans loaded records for plain downloads whose bytes all arrived and whose part file is gone,
 * and marks them Completed when the file at their final name is theirs. Record fields are checked
 * first, then the part file, then the final file's facts.
 */
#include "engine/files/finish_recovery.hpp"

#include <algorithm>

#include "engine/download/download_completion.hpp"
#include "engine/files/finished_file.hpp"
#include "engine/files/part_file.hpp"
#include "platform/files/file_removal.hpp"

namespace qvn {
namespace {

bool every_planned_byte_arrived(const Download& record) {
    // No segments, or any segment with an unknown end, means the planned size is unknown, so the
    // record is not recognised.
    return !record.segments.empty() && std::all_of(record.segments.begin(), record.segments.end(), [](const Segment& s) {
               return s.end != Segment::kUnknownEnd && s.complete();
           });
}

bool finished_before_a_crash(const Download& record, FileFacts& facts) {
    if (record.media || record.status == Status::Completed || !every_planned_byte_arrived(record)) return false;
    // A part file still present means the move never happened.
    if (path_exists(part_file_path(record))) return false;
    const std::optional<FileFacts> found = regular_file_facts(record.dir / record.file_name);
    // Without a known total, the downloaded count stands in as the expected length.
    if (!found || found->size != record.total.value_or(record.downloaded)) return false;
    if (!is_own_finished_file(record, *found)) return false;
    facts = *found;
    return true;
}

}  // namespace

std::size_t recognise_downloads_finished_before_a_crash(std::vector<Download>& downloads) {
    std::size_t recognised = 0;
    for (Download& record : downloads) {
        FileFacts facts;
        if (!finished_before_a_crash(record, facts)) continue;
        mark_completed(record, std::chrono::time_point_cast<DateTime::duration>(facts.modified));
        record.error.reset();
        ++recognised;
    }
    return recognised;
}

}  // namespace qvn
