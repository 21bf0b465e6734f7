// A download killed between moving its part file into place and saving that it was complete is
// Completed at the next start, not fetched again beside its own file.
#include "engine/files/finish_recovery.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/download/download_finish.hpp"
#include "engine/engine.hpp"
#include "engine/files/part_file.hpp"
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

// The state file as it is at the moment right after the move is what a kill leaves: the next
// start must read it as Completed under the same name.
TEST(FinishRecovery, TheStateFileRightAfterTheMoveStartsAsCompleted) {
    test::TempDir downloads("qvn-downloads");
    test::TempDir crashed_data("qvn-crashed");
    EngineOptions options = test::EngineHarness::without_scheduler();
    fs::path data_dir;
    options.after_final_rename = [&] { fs::copy_file(data_dir / "state.json", crashed_data.path() / "state.json"); };
    {
        test::EngineHarness harness(std::move(options));
        data_dir = harness.folder.path();
        Download record = finishing_record(downloads.path());
        record.status = Status::Downloading;
        {
            std::lock_guard lock(harness.engine->state_mutex);
            harness.engine->state.downloads.push_back(record);
            harness.engine->state.next_id = 8;
        }
        const fs::path part = part_file_path(record);
        test::write_file(part, std::string(kSize, 'x'));
        auto part_file = PositionalFile::open(part, PositionalFile::Mode::ExistingOnly);
        ASSERT_TRUE(part_file);
        ASSERT_TRUE(finish_download(*harness.engine, record.id, std::move(*part_file), harness.engine->timing.http, {}));
    }
    ASSERT_TRUE(fs::exists(crashed_data.path() / "state.json"));

    EngineOptions restart;
    restart.start_scheduler = false;
    restart.data_dir = crashed_data.path();
    EngineHandles handles = create_engine(std::move(restart));
    {
        std::lock_guard lock(handles.engine->state_mutex);
        const Download* restored = handles.engine->state.find(7);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->status, Status::Completed);
        EXPECT_EQ(restored->file_name, "c1-3.bin");
        EXPECT_TRUE(handles.engine->state.dirty);  // the next tick saves what was recognised
    }
    handles.runtime->shutdown();
}

}  // namespace
}  // namespace qvn
