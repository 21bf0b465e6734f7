/*
 * Checks whether a file on disk is the one a download wrote, and the removal guarded by that
 * check. is_own_finished_file compares a file's size and modification time with the record's total
 * and its added-to-finished window. For a video, the size is not compared. remove_finished_file
 * applies the guard on disk: it refuses links and files older than the download, and reports a
 * missing file as Failed.
 */
#include "engine/files/finished_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// Truncates a clock time to the record's DateTime precision, so cases can be built with
// system_clock arithmetic.
DateTime at(Clock::time_point t) { return std::chrono::time_point_cast<DateTime::duration>(t); }

TEST(FinishedFile, OnlyTheFileTheDownloadWroteIsItsOwn) {
    const Clock::time_point start = Clock::now() - std::chrono::hours(1);
    Download record;
    record.added = at(start);
    record.finished = at(start + std::chrono::minutes(10));
    record.total = 1000;
    struct Case {
        const char* what;
        Clock::time_point modified;
        std::uint64_t size;
        bool media;
        bool own;
    };
    // The window runs from added to finished, ten minutes later. Nine minutes after start falls
    // inside it; 30 minutes before start, or 40 minutes after start, falls outside. A video with
    // size 5 still passes because only the time is checked for it.
    const Case cases[] = {
        {"written while it ran", start + std::chrono::minutes(9), 1000, false, true},
        {"found in place before it was added", start - std::chrono::minutes(30), 1000, false, false},
        {"replaced after it finished", start + std::chrono::minutes(40), 1000, false, false},
        {"another length", start + std::chrono::minutes(9), 999, false, false},
        {"a video's size comes from the file", start + std::chrono::minutes(9), 5, true, true},
        {"a video the tool found already downloaded", start - std::chrono::hours(5), 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Download r = record;
        if (c.media) r.media = MediaSpec{};
        EXPECT_EQ(is_own_finished_file(r, FileFacts{c.size, c.modified}), c.own);
    }
}

// No finished time is set here, so only the added time bounds the check. The file written now is
// still removed. The link case checks both the link and its target afterwards, so a refusal must
// touch neither.
TEST(FinishedFile, RemovalNeverFollowsASymbolicLinkAndKeepsFilesFoundInPlace) {
    test::TempDir folder;
    const fs::path precious = folder / "precious.txt";
    test::write_file(precious, "keep me");
    Download record;
    record.dir = folder.path();
    record.added = at(Clock::now() - std::chrono::minutes(1));

    record.file_name = "link.txt";
    fs::create_symlink(precious, folder / "link.txt");
    EXPECT_EQ(remove_finished_file(record), GuardedRemoval::Refused);
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_TRUE(fs::exists(precious));

    record.file_name = "old.txt";
    test::write_file(folder / "old.txt", "was here first");
    fs::last_write_time(folder / "old.txt", fs::file_time_type::clock::now() - std::chrono::hours(2));
    EXPECT_EQ(remove_finished_file(record), GuardedRemoval::Refused);
    EXPECT_TRUE(fs::exists(folder / "old.txt"));

    record.file_name = "new.txt";
    test::write_file(folder / "new.txt", "written by the download");
    EXPECT_EQ(remove_finished_file(record), GuardedRemoval::Removed);
    EXPECT_FALSE(fs::exists(folder / "new.txt"));

    record.file_name = "gone.txt";
    EXPECT_EQ(remove_finished_file(record), GuardedRemoval::Failed);
}

}  // namespace
}  // namespace qvn
