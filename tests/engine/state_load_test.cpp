/*
 * Checks how create_engine loads the saved download list from its data folder. A missing file
 * gives an empty list and no write. A damaged or unreadable file is moved to a copy named after
 * the start time, and a notice names that copy; when the move fails, saving is switched off for
 * the run. A list read ahead by read_state_file changes no file until create_engine takes it, and
 * loaded records are repaired first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/operations.hpp"
#include "engine/state_load.hpp"
#include "engine_harness.hpp"
#include "model/json/state_json.hpp"
#include "platform/local_time.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

namespace fs = std::filesystem;

// A fixed moment, so the name of a set-aside copy is known in advance.
const WallTime kStart = std::chrono::system_clock::from_time_t(1781000000);

class StateLoad : public ::testing::Test {
protected:
    // The clock is fixed at kStart, so bad_copy() builds the very name the engine gives the
    // set-aside copy.
    EngineOptions options() {
        EngineOptions options;
        options.start_scheduler = false;
        options.data_dir = folder.path();
        options.wall_clock = [] { return kStart; };
        return options;
    }
    fs::path state_file() const { return folder / "state.json"; }
    fs::path bad_copy() const {
        return folder / ("state.json.bad-" + format_local_time(kStart, "%Y%m%d-%H%M%S"));
    }
    std::string notice(EngineHandles& handles) {
        std::lock_guard lock(handles.engine->state_mutex);
        return handles.engine->state.load_notice.value_or("<none>");
    }

    test::TempDir folder{"qvn-load"};
};

Download record(std::uint64_t id, Status status, std::uint64_t downloaded = 0) {
    Download download;
    download.id = id;
    download.url = "http://127.0.0.1/" + std::to_string(id);
    download.file_name = std::to_string(id) + ".bin";
    download.status = status;
    download.downloaded = downloaded;
    return download;
}

TEST_F(StateLoad, MissingFileGivesDefaultsWithoutNoticeOrWrite) {
    EngineHandles handles = create_engine(options());
    std::lock_guard lock(handles.engine->state_mutex);
    EXPECT_TRUE(handles.engine->state.downloads.empty());
    EXPECT_EQ(handles.engine->state.next_id, 1u);
    EXPECT_FALSE(handles.engine->state.load_notice);
    EXPECT_FALSE(fs::exists(state_file()));
    EXPECT_TRUE(handles.engine->saving_enabled);
}

TEST_F(StateLoad, DamagedFileIsSetAsideWithTheNoticeAndNeverOverwritten) {
    // The empty text counts as damaged too. The expected notice embeds the parser's own error for
    // the same text, so it follows any change to those messages.
    for (const std::string damaged : {"", "{\"downloads\":[", "not json at all"}) {
        SCOPED_TRACE(damaged);
        test::write_file(state_file(), damaged);
        const auto error = read_state_json(damaged);
        ASSERT_FALSE(error);

        // The file is moved rather than copied, so the state file is gone until save_state writes
        // a new one, and that save leaves the copy untouched.
        EngineHandles handles = create_engine(options());
        EXPECT_EQ(notice(handles), "Your download list couldn't be read (" + error.error() +
                                       "). A copy was saved as " + bad_copy().string() + ".");
        EXPECT_EQ(test::read_file(bad_copy()), damaged);
        EXPECT_FALSE(fs::exists(state_file()));
        save_state(*handles.engine);
        EXPECT_EQ(test::read_file(bad_copy()), damaged);
        EXPECT_TRUE(fs::exists(state_file()));
        // Every pass gets the same fixed time and so the same copy name; shutting down and
        // deleting both files gives the next pass a clean folder.
        handles.runtime->shutdown();
        fs::remove(bad_copy());
        fs::remove(state_file());
    }
}

TEST_F(StateLoad, UnreadableFileIsSetAsideNotReplacedByAnEmptyList) {
    fs::create_directory(state_file());  // opens, but cannot be read as a file
    test::write_file(state_file() / "inside", "keep");
    // Reading fails with the system's error text, and the whole directory, with its file, is moved
    // aside.
    EngineHandles handles = create_engine(options());
    EXPECT_EQ(notice(handles), "Your download list couldn't be read (Is a directory). A copy was saved as " +
                                   bad_copy().string() + ".");
    EXPECT_EQ(test::read_file(bad_copy() / "inside"), "keep");
}

TEST_F(StateLoad, WhenTheSetAsideFailsNothingIsSavedForTheRunAndTheNoticeSaysSo) {
    test::write_file(state_file(), "{broken");
    fs::create_directory(bad_copy());  // a file cannot be renamed over a folder
    test::write_file(bad_copy() / "occupied", "x");
    const auto error = read_state_json("{broken");

    // The copy's name is taken, so the move fails and the original stays. Saving is disabled, so
    // the later save_state writes nothing over the original.
    EngineHandles handles = create_engine(options());
    EXPECT_EQ(notice(handles), "Your download list couldn't be read (" + error.error() +
                                   "). It couldn't be set aside either, so " + state_file().string() +
                                   " was left as it is and changes won't be saved until the next start.");
    EXPECT_FALSE(handles.engine->saving_enabled);
    save_state(*handles.engine);
    EXPECT_EQ(test::read_file(state_file()), "{broken");
}

// The list is read ahead while the window opens; a start that then finds no display must leave a
// damaged file where it is, so the next start still shows the notice.
TEST_F(StateLoad, ReadingAheadChangesNothingUntilTheEngineAcceptsTheReading) {
    test::write_file(state_file(), "{broken");
    // read_state_file only reads: persisted holds nothing and missing is false for a file that
    // exists but did not parse, and neither file changes.
    StateFileRead reading = read_state_file(folder.path());
    EXPECT_FALSE(reading.persisted);
    EXPECT_FALSE(reading.missing);
    EXPECT_EQ(test::read_file(state_file()), "{broken");
    EXPECT_FALSE(fs::exists(bad_copy()));

    EngineHandles handles = create_engine(options(), std::move(reading));
    EXPECT_NE(notice(handles).find("A copy was saved as " + bad_copy().string()), std::string::npos);
    EXPECT_EQ(test::read_file(bad_copy()), "{broken");
}

// Connecting and Downloading records go back to Queued, while Paused, Failed, Completed and Queued
// records stay as they are. Each record's tick_downloaded is set equal to its downloaded count.
TEST_F(StateLoad, RepairRequeuesInterruptedDownloadsAndKeepsOtherStatuses) {
    Persisted stored;
    stored.downloads = {record(1, Status::Connecting, 10), record(2, Status::Downloading, 20),
                        record(3, Status::Paused), record(4, Status::Failed), record(5, Status::Completed),
                        record(6, Status::Queued)};
    stored.next_id = 7;
    test::write_file(state_file(), *write_state_json(stored));

    EngineHandles handles = create_engine(options());
    std::lock_guard lock(handles.engine->state_mutex);
    const auto& downloads = handles.engine->state.downloads;
    ASSERT_EQ(downloads.size(), 6u);
    const Status expected[] = {Status::Queued, Status::Queued,    Status::Paused,
                               Status::Failed, Status::Completed, Status::Queued};
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        EXPECT_EQ(downloads[i].status, expected[i]) << "record " << downloads[i].id;
        EXPECT_EQ(downloads[i].tick_downloaded, downloads[i].downloaded);
    }
    EXPECT_EQ(handles.engine->state.next_id, 7u);
    EXPECT_FALSE(handles.engine->state.load_notice);
}

// next_id becomes the larger of the stored value and one above the largest id, or 1 with no
// records. For example, ids 3 and 7 with 5 stored give max(5, 8) = 8.
TEST(RepairLoadedState, NextIdLiesAboveEveryId) {
    struct Case {
        std::vector<std::uint64_t> ids;
        std::uint64_t stored;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {{}, 0, 1},        // nothing stored
        {{3, 7}, 0, 8},    // zero: one above the largest id
        {{3, 7}, 5, 8},    // a hand-edited id that is in use is raised
        {{3, 7}, 7, 8},
        {{3, 7}, 20, 20},  // a larger one is kept
    };
    for (const Case& c : cases) {
        Persisted state;
        for (std::uint64_t id : c.ids) state.downloads.push_back(record(id, Status::Queued));
        state.next_id = c.stored;
        repair_loaded_state(state);
        EXPECT_EQ(state.next_id, c.expected) << "stored " << c.stored;
    }
}

}  // namespace
}  // namespace qvn
