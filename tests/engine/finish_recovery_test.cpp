// A download killed at the move of its part file into place, or between that move and saving that
// it was complete, is Completed at the next start, not fetched again beside its own file.
#include "engine/files/finish_recovery.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/download/download_finish.hpp"
#include "engine/engine.hpp"
#include "engine/files/part_file.hpp"
#include "engine/operations.hpp"
#include "engine/state_load.hpp"
#include "engine/task_runtime.hpp"
#include "engine_harness.hpp"
#include "platform/files/positional_file.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSize = 1000;

// The record as the finish saves it right before the move: every byte in, still Downloading.
Download finishing_record(const fs::path& dir) {
    Download record;
    record.id = 7;
    record.url = "http://127.0.0.1/c1-3.bin";
    record.file_name = "c1-3.bin";
    record.dir = dir;
    record.total = kSize;
    record.downloaded = kSize;
    record.segments = {{0, 600, 600}, {600, kSize, kSize}};
    record.status = Status::Queued;  // what the load makes of Downloading
    record.added = std::chrono::time_point_cast<DateTime::duration>(std::chrono::system_clock::now() - std::chrono::minutes(1));
    return record;
}

TEST(FinishRecovery, OnlyAFinishingRecordWhosePartFileBecameItsFinalFileIsCompleted) {
    struct Case {
        const char* what;
        std::function<void(Download&, const fs::path& dir)> arrange;
        bool completed;
    };
    const auto final_file = [](const fs::path& dir, std::uint64_t size) {
        test::write_file(dir / "c1-3.bin", std::string(size, 'x'));
    };
    const Case cases[] = {
        {"moved into place", [&](Download&, const fs::path& dir) { final_file(dir, kSize); }, true},
        {"not moved yet", [&](Download&, const fs::path& dir) {
             final_file(dir, kSize);
             test::write_file(dir / "c1-3.bin.qvnpart", std::string(kSize, 'x'));
         }, false},
        {"nothing there", [](Download&, const fs::path&) {}, false},
        {"a file of another length", [&](Download&, const fs::path& dir) { final_file(dir, kSize - 1); }, false},
        {"a range still short", [&](Download& record, const fs::path& dir) {
             record.segments[1].pos = kSize - 1;
             final_file(dir, kSize);
         }, false},
        {"no plan yet", [&](Download& record, const fs::path& dir) {
             record.segments.clear();
             final_file(dir, kSize);
         }, false},
        {"a video download", [&](Download& record, const fs::path& dir) {
             record.media = MediaSpec{};
             final_file(dir, kSize);
         }, false},
        {"a link to a file of that length", [](Download&, const fs::path& dir) {
             test::write_file(dir / "elsewhere.bin", std::string(kSize, 'x'));
             fs::create_symlink(dir / "elsewhere.bin", dir / "c1-3.bin");
         }, false},
        {"a file older than the download", [&](Download&, const fs::path& dir) {
             final_file(dir, kSize);
             fs::last_write_time(dir / "c1-3.bin", fs::file_time_type::clock::now() - std::chrono::hours(2));
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir("qvn-recovery");
        std::vector<Download> downloads{finishing_record(dir.path())};
        c.arrange(downloads[0], dir.path());
        const Download before = downloads[0];

        EXPECT_EQ(recognise_downloads_finished_before_a_crash(downloads), c.completed ? 1u : 0u);
        if (c.completed) {
            EXPECT_EQ(downloads[0].status, Status::Completed);
            EXPECT_TRUE(downloads[0].finished.has_value());
            EXPECT_TRUE(downloads[0].segments.empty());
            EXPECT_EQ(downloads[0].downloaded, kSize);
        } else {
            EXPECT_EQ(downloads[0], before);
        }
    }
}

// The record on disk at the moment of a move to `target`: every byte in, under the name it moves to.
void expect_saved_as_finishing(const fs::path& data_dir, std::uint64_t id, const fs::path& target) {
    const StateFileRead saved = read_state_file(data_dir);
    ASSERT_TRUE(saved.persisted) << "no state file to read at the move: " << saved.failure;
    const auto& downloads = saved.persisted->downloads;
    const auto record = std::find_if(downloads.begin(), downloads.end(), [&](const Download& d) { return d.id == id; });
    ASSERT_NE(record, downloads.end()) << "the download is not in the state file at the move";
    EXPECT_EQ(record->file_name, target.filename().string());
    EXPECT_EQ(record->total, std::optional<std::uint64_t>(kSize));
    EXPECT_EQ(record->downloaded, kSize);
    EXPECT_FALSE(record->segments.empty());
    for (const Segment& segment : record->segments) EXPECT_TRUE(segment.complete()) << segment.start;
    EXPECT_FALSE(fs::exists(target)) << "the hook must run before the move";
}

// What a start from `data_dir` makes of download 7 (none when it is missing), and whether it
// left changes to save.
struct Restart {
    std::optional<Download> record;
    bool dirty = false;
};
Restart restart_from(const fs::path& data_dir) {
    EngineOptions options;
    options.start_scheduler = false;
    options.data_dir = data_dir;
    EngineHandles handles = create_engine(std::move(options));
    Restart restart;
    {
        std::lock_guard lock(handles.engine->state_mutex);
        if (const Download* found = handles.engine->state.find(7)) restart.record = *found;
        restart.dirty = handles.engine->state.dirty;
    }
    handles.runtime->shutdown();
    return restart;
}

// A start from the state file a kill left in `data_dir` finds download 7 Completed as `name`.
void expect_starts_completed(const fs::path& data_dir, const std::string& name) {
    ASSERT_TRUE(fs::exists(data_dir / "state.json"));
    const Restart restart = restart_from(data_dir);
    ASSERT_TRUE(restart.record.has_value());
    EXPECT_EQ(restart.record->status, Status::Completed);
    EXPECT_EQ(restart.record->file_name, name);
    EXPECT_TRUE(restart.dirty);  // the next tick saves what was recognised
}

// A kill at the move leaves the state file as it was just before it, and the file moved or not (a
// rename is all or nothing); a kill right after leaves it as it is then. Moved, the next start must
// read either as Completed under the name the file took, also when that is not the planned name
// because a file of the planned name was there before or appeared at the move.
TEST(FinishRecovery, TheStateFileAtAndRightAfterTheMoveStartsAsCompleted) {
    struct Case {
        const char* what;
        bool taken_before;  // a file of the planned name is there before the finish
        bool taken_at_move;  // ... appears between the choice of the name and the move
        const char* final_name;
    };
    const Case cases[] = {
        {"the planned name is free", false, false, "c1-3.bin"},
        {"the planned name is taken", true, false, "c1-3 (1).bin"},
        {"the planned name is taken at the move", false, true, "c1-3 (1).bin"},
    };
    const std::string someone_elses = "someone else's file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir downloads("qvn-downloads");
        test::TempDir killed_at_move("qvn-killed-at");
        test::TempDir killed_after_move("qvn-killed-after");
        const fs::path planned = downloads.path() / "c1-3.bin";
        if (c.taken_before) test::write_file(planned, someone_elses);

        EngineOptions options = test::EngineHarness::without_scheduler();
        fs::path data_dir;
        std::vector<fs::path> targets;
        options.before_final_rename = [&](const fs::path& target) {
            targets.push_back(target);
            expect_saved_as_finishing(data_dir, 7, target);
            std::error_code no_file;  // reported above; the start from the copy fails below too
            fs::copy_file(data_dir / "state.json", killed_at_move.path() / "state.json",
                          fs::copy_options::overwrite_existing, no_file);
            if (c.taken_at_move && targets.size() == 1) test::write_file(target, someone_elses);
        };
        options.after_final_rename = [&] {
            std::error_code no_file;  // the start from the copy fails below
            fs::copy_file(data_dir / "state.json", killed_after_move.path() / "state.json", no_file);
        };
        {
            test::EngineHarness harness(std::move(options));
            data_dir = harness.folder.path();
            Download record = finishing_record(downloads.path());
            record.status = Status::Downloading;
            {
                // On disk half way, as a periodic save left it; then the last bytes arrive.
                Download half_way = record;
                half_way.segments[1].pos = 800;
                half_way.downloaded = 800;
                std::lock_guard lock(harness.engine->state_mutex);
                harness.engine->state.downloads.push_back(half_way);
                harness.engine->state.next_id = 8;
            }
            save_state(*harness.engine);
            {
                std::lock_guard lock(harness.engine->state_mutex);
                harness.engine->state.downloads.back() = record;
            }
            const fs::path part = part_file_path(record);
            test::write_file(part, std::string(kSize, 'x'));
            auto part_file = PositionalFile::open(part, PositionalFile::Mode::ExistingOnly);
            ASSERT_TRUE(part_file);
            ASSERT_TRUE(finish_download(*harness.engine, record.id, std::move(*part_file), harness.engine->timing.http, {}));
        }
        ASSERT_FALSE(targets.empty());
        EXPECT_EQ(targets.back(), downloads.path() / c.final_name);
        EXPECT_EQ(test::read_file(downloads.path() / c.final_name), std::string(kSize, 'x'));
        if (c.taken_before || c.taken_at_move) {
            EXPECT_EQ(test::read_file(planned), someone_elses);
        }

        const std::pair<const char*, fs::path> kills[] = {{"killed at the move", killed_at_move.path()},
                                                          {"killed right after the move", killed_after_move.path()}};
        for (const auto& [when, killed] : kills) {
            SCOPED_TRACE(when);
            expect_starts_completed(killed, c.final_name);
        }
    }
}

}  // namespace
}  // namespace qvn
