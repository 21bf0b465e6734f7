/*
 * Tests StateFile, which writes Persisted snapshots to state.json in a data folder through a
 * temporary state.json.tmp and a rename. Each save carries a generation number. The file keeps the
 * highest generation written and skips older or equal ones, even when saves race on several
 * threads. The tests check the 0600 mode, that a failed write or rename leaves the old file and
 * generation in place, and that a link at the temporary name is never followed. They also check
 * that non-UTF-8 folder names read back byte for byte and that a missing folder is not created.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "model/json/state_json.hpp"
#include "model/state_file.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// Snapshots are told apart by their next_id, which the tests set to the generation.
Persisted snapshot(std::uint64_t marker) {
    // next_id, the single download's id and its URL all carry the marker, so any of them tells
    // which snapshot is on disk.
    Persisted state;
    state.settings.download_dir = "/downloads";
    state.next_id = marker;
    Download d;
    d.id = marker;
    d.url = "http://h/" + std::to_string(marker);
    state.downloads.push_back(d);
    return state;
}

class StateFileSaving : public ::testing::Test {
protected:
    std::uint64_t saved_marker() {
        // Reads the file from disk rather than asking StateFile, so the test sees what a later
        // start would load. It returns 0 when the file does not parse, a marker no snapshot here
        // uses.
        auto state = read_state_json(test::read_file(folder_ / "state.json"));
        EXPECT_TRUE(state) << state.error();
        return state ? state->next_id : 0;
    }

    unsigned mode_of(const std::filesystem::path& file) {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        // Keeps the permission, set-id and sticky bits and drops the file-type bits, so 0600
        // compares directly.
        return info.st_mode & 07777;
    }

    test::TempDir folder_;
};

TEST_F(StateFileSaving, WritesTheSnapshotPrivately) {
    // A stale temporary with wider permissions must pass neither its mode nor its contents to the
    // new file.
    test::write_file(folder_ / "state.json.tmp", "left over from a crash");
    ::chmod((folder_ / "state.json.tmp").c_str(), 0644);
    StateFile file(folder_.path());
    EXPECT_EQ(file.data_dir(), folder_.path());
    EXPECT_EQ(file.last_saved_generation(), 0u);

    EXPECT_TRUE(file.save(1, snapshot(1)));
    // The file is exactly what write_state_json produces for the same snapshot.
    EXPECT_EQ(test::read_file(folder_ / "state.json"), *write_state_json(snapshot(1)));
    EXPECT_EQ(mode_of(folder_ / "state.json"), 0600u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "state.json.tmp"));
    EXPECT_EQ(file.last_saved_generation(), 1u);
}

TEST_F(StateFileSaving, OlderOrSameGenerationNeverReplacesTheFile) {
    StateFile file(folder_.path());
    EXPECT_TRUE(file.save(2, snapshot(2)));
    // An older generation still returns true although nothing is written.
    EXPECT_TRUE(file.save(1, snapshot(1)));  // taken earlier, arrived later
    EXPECT_EQ(saved_marker(), 2u);
    EXPECT_TRUE(file.save(2, snapshot(99)));  // the same generation again writes nothing
    EXPECT_EQ(saved_marker(), 2u);
    EXPECT_EQ(file.last_saved_generation(), 2u);
    EXPECT_TRUE(file.save(3, snapshot(3)));
    EXPECT_EQ(saved_marker(), 3u);
}

TEST_F(StateFileSaving, ConcurrentSavesLeaveTheNewestReadableFile) {
    StateFile file(folder_.path());
    constexpr int kThreads = 4;
    constexpr std::uint64_t kPerThread = 40;
    std::atomic<bool> done{false};
    std::atomic<int> unreadable{0};

    std::thread reader([&] {
        while (!done.load()) {
            // The reader polls the whole time; a file that exists but does not parse would mean a
            // save was seen half-written.
            if (!std::filesystem::exists(folder_ / "state.json")) continue;
            if (!read_state_json(test::read_file(folder_ / "state.json"))) ++unreadable;
        }
    });
    std::vector<std::thread> savers;
    for (int t = 0; t < kThreads; ++t) {
        savers.emplace_back([&, t] {
            // Each thread saves every kThreads-th generation, newest first, so arrivals interleave.
            for (std::uint64_t i = kPerThread; i > 0; --i) {
                // Thread t saves from (kPerThread - 1) * kThreads + t + 1 downward in steps of 4.
                // For t = 0 that is 157, 153, ..., 1, so the four threads together cover 1 to 160
                // once each.
                const std::uint64_t generation = (i - 1) * kThreads + static_cast<std::uint64_t>(t) + 1;
                (void)file.save(generation, snapshot(generation));
            }
        });
    }
    for (auto& saver : savers) saver.join();
    done = true;
    reader.join();

    EXPECT_EQ(unreadable.load(), 0);
    // 160 is the highest generation saved, and thread 3 saves it first of all.
    EXPECT_EQ(file.last_saved_generation(), kThreads * kPerThread);
    EXPECT_EQ(saved_marker(), kThreads * kPerThread);
}

TEST_F(StateFileSaving, FailedWriteOrRenameKeepsTheOldFileAndGeneration) {
    StateFile file(folder_.path());
    EXPECT_TRUE(file.save(1, snapshot(1)));
    const std::string old_text = test::read_file(folder_ / "state.json");

    // The temporary file cannot be written.
    std::filesystem::create_directory(folder_ / "state.json.tmp");
    // A directory at the temporary name makes the write fail before anything is renamed.
    EXPECT_FALSE(file.save(2, snapshot(2)));
    EXPECT_EQ(test::read_file(folder_ / "state.json"), old_text);
    EXPECT_EQ(file.last_saved_generation(), 1u);
    std::filesystem::remove(folder_ / "state.json.tmp");

    // The rename fails: the target is a folder that is not empty.
    std::filesystem::rename(folder_ / "state.json", folder_ / "kept.json");
    // A non-empty directory at state.json cannot be replaced by a rename, so only the last step
    // fails.
    std::filesystem::create_directories(folder_ / "state.json" / "inside");
    EXPECT_FALSE(file.save(3, snapshot(3)));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "state.json" / "inside"));
    EXPECT_EQ(file.last_saved_generation(), 1u);
    // The temporary written for generation 3 is removed after the rename fails.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "state.json.tmp"));  // nothing left behind

    // Once the obstacle is gone the next snapshot is written normally.
    std::filesystem::remove_all(folder_ / "state.json");
    // Generation 3 is accepted again because the failed attempt did not raise
    // last_saved_generation.
    EXPECT_TRUE(file.save(3, snapshot(3)));
    EXPECT_EQ(saved_marker(), 3u);
    EXPECT_EQ(file.last_saved_generation(), 3u);
}

TEST_F(StateFileSaving, NeverWritesThroughALinkAtTheTemporaryName) {
    test::write_file(folder_ / "elsewhere", "someone else's file");
    std::filesystem::create_symlink(folder_ / "elsewhere", folder_ / "state.json.tmp");
    StateFile file(folder_.path());
    // The save fails rather than follow the link, and the linked file's contents stay as they
    // were. The link itself is removed, so the next save succeeds.
    EXPECT_FALSE(file.save(1, snapshot(1)));
    EXPECT_EQ(test::read_file(folder_ / "elsewhere"), "someone else's file");
    EXPECT_FALSE(std::filesystem::is_symlink(folder_ / "state.json.tmp"));  // the link was dropped

    EXPECT_TRUE(file.save(2, snapshot(2)));
    EXPECT_EQ(saved_marker(), 2u);
}

TEST_F(StateFileSaving, FolderThatIsNotUtf8ReadsBackToTheSameBytes) {
    StateFile file(folder_.path());
    Persisted state = snapshot(5);
    state.downloads[0].dir = std::string("/data/\xE9t\xE9");  // a Latin-1 folder name
    // A second download checks that the entries after an odd folder are read back unharmed.
    state.downloads.push_back(snapshot(6).downloads[0]);
    state.settings.download_dir = std::string("/in/\xFF");
    EXPECT_TRUE(file.save(1, state));

    EXPECT_EQ(file.last_saved_generation(), 1u);
    auto saved = read_state_json(test::read_file(folder_ / "state.json"));
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_EQ(saved->downloads.size(), 2u);
    // A folder that changed on the way would lose the download's part file and progress.
    EXPECT_EQ(saved->downloads[0].dir.native(), "/data/\xE9t\xE9");
    EXPECT_EQ(saved->downloads[1].url, "http://h/6");
    EXPECT_EQ(saved->downloads[1].dir, state.downloads[1].dir);
    EXPECT_EQ(saved->settings.download_dir.native(), "/in/\xFF");
}

TEST_F(StateFileSaving, MissingFolderFailsWithoutCreatingIt) {
    // The folder is never created: saving fails and the generation stays 0.
    StateFile file(folder_ / "absent");
    EXPECT_FALSE(file.save(1, snapshot(1)));
    EXPECT_EQ(file.last_saved_generation(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "absent"));
}

}  // namespace
}  // namespace qvn
