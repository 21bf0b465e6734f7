#include "engine/download/download_finish.hpp"

#include <chrono>

#include "engine/download/download_completion.hpp"
#include "engine/engine.hpp"
#include "engine/files/part_file.hpp"
#include "engine/operations.hpp"

namespace qvn {
namespace {

struct FinishedFile {
    std::filesystem::path part_path;
    std::filesystem::path dir;
    std::string file_name;
    std::uint64_t size = 0;
};

Result<FinishedFile, DownloadError> check_every_byte_arrived(Engine& engine, std::uint64_t id) {
    std::lock_guard lock(engine.state_mutex);
    const Download* record = engine.state.find(id);
    if (!record) return fail(make_cancelled_error());
    for (const Segment& segment : record->segments) {
        if (segment.end != Segment::kUnknownEnd && !segment.complete()) return fail(make_missing_data_error());
    }
    return FinishedFile{part_file_path(*record), record->dir, record->file_name,
                        record->total.value_or(record->downloaded)};
}

void set_file_name(Engine& engine, std::uint64_t id, const std::string& name) {
    std::lock_guard lock(engine.state_mutex);
    if (Download* record = engine.state.find(id)) record->file_name = name;
}

// Moves the part file to a free name: the planned one, or the next free one when a file of that
// name appeared meanwhile. Never replaces an existing file. Before each move the record is saved
// with every byte in and the name it moves to, so that a kill right after the move leaves a
// download the next start recognises as finished instead of fetching it again.
Result<std::string, DownloadError> move_into_place(Engine& engine, std::uint64_t id, const FinishedFile& finished,
                                                   const HttpTiming& timing, std::stop_token cancel) {
    std::string name = finished.file_name;
    std::string saved_name;
    std::optional<DownloadError> failure;
    for (std::uint32_t retry = 0; !failure;) {
        if (path_exists(finished.dir / name)) {
            auto unique = unique_target_name(finished.dir, name);
            if (!unique) {
                failure = describe_disk_error(std::string_view(unique.error()));
                break;
            }
            name = std::move(*unique);
        }
        if (name != saved_name) {
            set_file_name(engine, id, name);
            save_state(engine);
            saved_name = name;
        }
        const std::filesystem::path target = finished.dir / name;
        if (engine.before_final_rename) engine.before_final_rename(target);
        const std::error_code error = rename_without_replacing(finished.part_path, target);
        if (!error) return name;
        if (error == std::errc::file_exists) continue;  // taken between the test and the move
        if (retry++ == timing.file_open_retries) {
            failure = describe_disk_error(error);
        } else if (!engine.clock.sleep_for(cancel, timing.file_retry_interval)) {
            failure = make_cancelled_error();
        }
    }
    // The part file stays under the planned name; the record must keep finding it.
    set_file_name(engine, id, finished.file_name);
    return fail(std::move(*failure));
}

}  // namespace

Result<void, DownloadError> finish_download(Engine& engine, std::uint64_t id, PositionalFile file,
                                            const HttpTiming& timing, std::stop_token cancel) {
    if (cancel.stop_requested()) return fail(make_cancelled_error());
    auto finished = check_every_byte_arrived(engine, id);
    if (!finished) return fail(std::move(finished.error()));
    // An earlier, longer answer may have left bytes past the end; and data that never reached the
    // disk is no finished download.
    if (file.length().value_or(finished->size) != finished->size) {
        if (const std::error_code error = file.set_length(finished->size)) return fail(describe_disk_error(error));
    }
    if (const std::error_code error = file.sync_data()) return fail(describe_disk_error(error));
    file.close();

    auto name = move_into_place(engine, id, *finished, timing, cancel);
    if (!name) return fail(std::move(name.error()));
    if (engine.after_final_rename) engine.after_final_rename();
    {
        // The file is in place: from here on the download is complete, whatever arrives later.
        std::lock_guard lock(engine.state_mutex);
        if (Download* record = engine.state.find(id)) {
            record->file_name = std::move(*name);
            if (!record->total) record->total = record->downloaded;
            mark_completed(*record, std::chrono::time_point_cast<DateTime::duration>(engine.wall_now()));
        }
    }
    // Saved at once, not at the scheduler's next save: the list on disk says Completed as soon as
    // the window does, and scripts that wait on it see the finish when it happens.
    save_state(engine);
    engine.request_repaint();
    return {};
}


}  // namespace qvn
