/*
 * Tests the part-file helpers against a real temporary folder: picking a free target name,
 * building the part-file path, and deleting a file with bounded retries. The UniqueTargetName
 * fixture occupies names with placeholder files and checks the numbered name that
 * unique_target_name returns. The removal tests put a folder where the file would be, so every try
 * fails, and read the waits the fake clock recorded between tries.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files/part_file.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

class UniqueTargetName : public testing::Test {
protected:
    void take(const std::string& name) { test::write_file(folder / name, "x"); }
    std::string unique(const std::string& name) {
        auto result = unique_target_name(folder.path(), name);
        // On failure the error text is shown and an empty string is returned, so the caller's
        // EXPECT_EQ fails instead of reading a missing value.
        EXPECT_TRUE(result.has_value()) << result.error();
        return result ? *result : std::string();
    }

    test::TempDir folder;
};

TEST_F(UniqueTargetName, NumbersTakenNames) {
    EXPECT_EQ(unique("report.pdf"), "report.pdf");
    take("report.pdf");
    EXPECT_EQ(unique("report.pdf"), "report (1).pdf");
    take("report (1).pdf.qvnpart");  // a part file alone takes its name
    EXPECT_EQ(unique("report.pdf"), "report (2).pdf");
    take(".profile");
    // A name whose only dot comes first has no extension, so the number goes at the end.
    EXPECT_EQ(unique(".profile"), ".profile (1)");
    take("archive.tar.gz");
    // Only the last extension is split off: the number goes before .gz, not before .tar.
    EXPECT_EQ(unique("archive.tar.gz"), "archive.tar (1).gz");
    take("plain");
    EXPECT_EQ(unique("plain"), "plain (1)");
}

TEST_F(UniqueTargetName, DanglingLinkCountsAsTaken) {
    // The link points at nothing, yet its name still counts as taken, so the check must not follow
    // links.
    std::filesystem::create_symlink(folder / "nowhere", folder / "link.bin");
    EXPECT_EQ(unique("link.bin"), "link (1).bin");
}

TEST_F(UniqueTargetName, FailsWhenEveryNumberIsTaken) {
    take("full.txt");
    // With the base name and (1) through (9999) all taken, the search gives up, and the error
    // names the requested file.
    for (int n = 1; n <= 9999; ++n) take("full (" + std::to_string(n) + ").txt");
    const auto result = unique_target_name(folder.path(), "full.txt");
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("full.txt"), std::string::npos);
}

TEST_F(UniqueTargetName, RefusesNamesThatLeaveTheFolder) {
    for (const char* name : {"", ".", "..", "a/b", "/etc/passwd"}) {
        EXPECT_FALSE(unique_target_name(folder.path(), name).has_value()) << name;
    }
}

TEST(PartFilePath, AppendsTheSuffixInTheFolder) {
    Download record;
    record.dir = "/downloads";
    record.file_name = "a.zip";
    // The suffix is added after the whole name, keeping .zip, inside the record's dir.
    EXPECT_EQ(part_file_path(record), std::filesystem::path("/downloads/a.zip.qvnpart"));
}

TEST(RemoveFileWithRetries, DeletesOrAcceptsAMissingFile) {
    test::TempDir folder;
    test::write_file(folder / "gone.bin", "data");
    test::FakeClock clock;
    EXPECT_TRUE(remove_file_with_retries(folder / "gone.bin", clock));
    EXPECT_FALSE(path_exists(folder / "gone.bin"));
    // A file that is already gone counts as removed, and neither call waits.
    EXPECT_TRUE(remove_file_with_retries(folder / "gone.bin", clock));
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST(RemoveFileWithRetries, GivesUpAfterFortyTriesFiftyMillisecondsApart) {
    test::TempDir folder;
    // A folder in the file's place cannot be removed as a file: every try fails.
    std::filesystem::create_directory(folder / "busy");
    test::FakeClock clock;
    EXPECT_FALSE(remove_file_with_retries(folder / "busy", clock));
    // Forty failed tries leave thirty-nine 50 ms waits, because no wait follows the last try.
    EXPECT_EQ(clock.sleeps(), std::vector<Clock::duration>(39, 50ms));
    EXPECT_TRUE(path_exists(folder / "busy"));
}

TEST(RemoveFileWithRetries, StopsWhenCancelled) {
    test::TempDir folder;
    std::filesystem::create_directory(folder / "busy");
    test::FakeClock clock;
    std::stop_source stop;
    stop.request_stop();
    // With the stop already requested, the call fails without a single wait.
    EXPECT_FALSE(remove_file_with_retries(folder / "busy", clock, stop.get_token()));
    EXPECT_TRUE(clock.sleeps().empty());
}

}  // namespace
}  // namespace qvn
