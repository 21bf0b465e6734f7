// The part file's file operations: positional writes, length, and moves that never replace.

#include <gtest/gtest.h>

#include "platform/files/positional_file.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {
namespace {

TEST(PositionalFile, WritesAtOffsetsOfAFileSizedUpFront) {
    TempDir folder("qvn-positional");
    auto file = PositionalFile::open(folder / "part", PositionalFile::Mode::CreateTruncate);
    ASSERT_TRUE(file);
    // set_length returns an error only on failure, so false means it worked; the file is 10 bytes
    // before any write, so writes can land at any offset.
    ASSERT_FALSE(file->set_length(10));
    // Writes go out of order; each returns its byte count, and value_or(0) turns an error into a
    // mismatch.
    ASSERT_EQ(file->write_at("cd", 2).value_or(0), 2u);
    ASSERT_EQ(file->write_at("ab", 0).value_or(0), 2u);
    EXPECT_EQ(file->length().value_or(0), 10u);
    EXPECT_FALSE(file->sync_data());
    file->close();
    // Bytes never written read back as zeros: "ab" at 0, "cd" at 2, then six zero bytes.
    EXPECT_EQ(read_file(folder / "part"), std::string("abcd\0\0\0\0\0\0", 10));
}

TEST(PositionalFile, AResumeOpensOnlyAnExistingFileAndKeepsItsContent) {
    TempDir folder("qvn-positional");
    // ExistingOnly never creates a file, failing with no_such_file_or_directory.
    EXPECT_EQ(PositionalFile::open(folder / "missing", PositionalFile::Mode::ExistingOnly).error(),
              std::errc::no_such_file_or_directory);
    write_file(folder / "part", "kept");
    auto file = PositionalFile::open(folder / "part", PositionalFile::Mode::ExistingOnly);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->length().value_or(0), 4u);
}

TEST(RenameWithoutReplacing, MovesToAFreeNameButNeverOverAnExistingFile) {
    TempDir folder("qvn-positional");
    write_file(folder / "a.qvnpart", "new");
    write_file(folder / "a", "theirs");
    // An occupied target gives file_exists and leaves both files as they were; a free name moves
    // the part file, so it no longer exists.
    EXPECT_EQ(rename_without_replacing(folder / "a.qvnpart", folder / "a"), std::errc::file_exists);
    EXPECT_EQ(read_file(folder / "a"), "theirs");
    EXPECT_FALSE(rename_without_replacing(folder / "a.qvnpart", folder / "a (1)"));
    EXPECT_EQ(read_file(folder / "a (1)"), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / "a.qvnpart"));
}

}  // namespace
}  // namespace qvn::test
