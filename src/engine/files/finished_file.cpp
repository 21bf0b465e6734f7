#include "engine/files/finished_file.hpp"

namespace qvn {

namespace {

// File systems that keep times coarsely (2 s on FAT) and a clock that moved a little.
constexpr auto kTimeSlack = std::chrono::seconds(2);

}  // namespace

bool is_own_finished_file(const Download& record, const FileFacts& facts) {
    const auto modified = std::chrono::time_point_cast<DateTime::duration>(facts.modified);
    if (modified + kTimeSlack < record.added.instant) return false;
    if (record.finished && modified > record.finished->instant + kTimeSlack) return false;
    // The video tool's final size is read back from the file; a plain download ends with its total.
    if (!record.media && record.total && facts.size != *record.total) return false;
    return true;
}

GuardedRemoval remove_finished_file(const Download& record) {
    return remove_regular_file_if(record.dir / record.file_name,
                                  [&record](const FileFacts& facts) { return is_own_finished_file(record, facts); });
}

}  // namespace qvn
