/*
 * Tests that extract_ffmpeg_archive takes only the ffmpeg and ffprobe entries out of zip and tar
 * archives, at any folder depth, and that a failed extraction leaves neither program in the output
 * folder. Archives are built on the spot with libarchive's writer from lists of Entry values.
 * Program contents come from elf_body, so the extractor's program check passes and each extracted
 * file can be matched to its source entry by its marker. Damaged, foreign and missing archives are
 * judged by the error text they produce. The location tests cover find_on_search_path over
 * colon-separated folder lists and ffmpeg_installed, which needs both files.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "media/tools/ffmpeg_archive.hpp"
#include "media/tools/ffmpeg_location.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using test::TempDir;
using test::read_file;
using test::write_file;

// The first bytes of an x86-64 ELF executable, then a marker naming the entry.
std::string elf_body(const std::string& marker) {
    // Sixty-four zero bytes with a few header bytes set afterwards; the marker appended after them
    // makes each fake program's bytes unique, so an extracted file can be traced back to its
    // entry.
    std::string head(64, '\0');
    // The magic is split into two literals because a hex escape keeps consuming hex digits, and
    // 'E' is one: written as one literal, the escape would swallow the 'E'.
    head.replace(0, 4, "\x7f" "ELF");
    head[4] = 2;
    head[5] = 1;
    head[16] = 2;
    head[18] = 62;
    return head + marker;
}

// A name ending in '/' is written as a folder with no content; any other name, including an empty
// one, becomes a regular file.
struct Entry {
    std::string name;
    std::string content;
};

// An archive in libarchive's `format` ("zip", "gnutar"), uncompressed so tests can damage it.
void write_archive(const std::filesystem::path& file, const char* format, const std::vector<Entry>& entries) {
    archive* writer = archive_write_new();
    archive_write_set_format_by_name(writer, format);
    // Stored rather than deflated, so each entry's bytes appear verbatim in the archive file,
    // which DamagedOrForeignFiles needs in order to find and change its marker.
    if (std::string(format) == "zip") archive_write_set_options(writer, "zip:compression=store");
    // In a void helper, a failing ASSERT returns only from this helper, not from the calling test.
    ASSERT_EQ(archive_write_open_filename(writer, file.c_str()), ARCHIVE_OK);
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        const bool folder = !e.name.empty() && e.name.back() == '/';
        archive_entry_set_filetype(entry, folder ? AE_IFDIR : AE_IFREG);
        // Every entry gets 0755; the first test checks that the extracted ffmpeg keeps exactly
        // these permission bits.
        archive_entry_set_perm(entry, 0755);
        archive_entry_set_size(entry, folder ? 0 : static_cast<la_int64_t>(e.content.size()));
        archive_write_header(writer, entry);
        if (!folder) archive_write_data(writer, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

// Must stay sorted ("ffmpeg" before "ffprobe", since 'm' < 'p'), because the first test compares
// it with a sorted listing of the output folder.
const std::vector<std::string> kWanted{"ffmpeg", "ffprobe"};

// Besides the two programs, each archive holds folder entries, a README and an ffplay program,
// none of which may be written out.
TEST(FfmpegArchive, TakesTheTwoProgramsAtAnyDepth) {
    for (const char* format : {"zip", "gnutar"}) {
        TempDir dir;
        // The archive has no extension in either format, so the extractor has to recognise zip and
        // tar from the contents alone.
        const auto archive_path = dir / "a";
        write_archive(archive_path, format,
                      {{"build/", ""}, {"build/bin/", ""}, {"build/bin/ffmpeg", elf_body("one")},
                       {"build/bin/ffprobe", elf_body("probe")}, {"build/doc/README", "text"},
                       {"build/bin/ffplay", elf_body("play")}});
        const auto out = dir / "tools";
        std::filesystem::create_directory(out);
        ASSERT_TRUE(extract_ffmpeg_archive(archive_path, out, kWanted)) << format;
        EXPECT_EQ(read_file(out / "ffmpeg"), elf_body("one"));
        EXPECT_EQ(read_file(out / "ffprobe"), elf_body("probe"));
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(out)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        // An exact match of the whole listing shows that ffplay and README were skipped and
        // nothing else was created.
        EXPECT_EQ(names, kWanted);
        struct stat info {};
        ASSERT_EQ(stat((out / "ffmpeg").c_str(), &info), 0);
        // The mask keeps only the permission bits and drops the file-type bits of st_mode.
        EXPECT_EQ(info.st_mode & 0777, 0755u);
    }
}

// The output folder is the archive's own folder, so the absence checks look exactly where the
// programs would have landed.
TEST(FfmpegArchive, FailuresLeaveNoHalfInstall) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::string error;
    };
    // Two ffmpeg entries count as a failure even though the name matches; name matching is
    // case-sensitive, so "FFMPEG" is not found; and a shell script fails the program check with a
    // message naming the entry.
    const Case cases[] = {
        {"missing ffprobe", {{"x/ffmpeg", elf_body("1")}}, "ffmpeg archive didn't contain the expected files"},
        {"two ffmpeg, no ffprobe", {{"a/ffmpeg", elf_body("1")}, {"b/ffmpeg", elf_body("2")}},
         "ffmpeg archive didn't contain the expected files"},
        {"capitals", {{"FFMPEG", elf_body("1")}, {"ffprobe", elf_body("2")}},
         "ffmpeg archive didn't contain the expected files"},
        {"not a program", {{"ffmpeg", "#!/bin/sh\nrm -rf ~\n"}, {"ffprobe", elf_body("2")}},
         "ffmpeg in the ffmpeg archive: the downloaded file is not a program for this computer"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_archive(dir / "a.zip", "zip", c.entries);
        auto result = extract_ffmpeg_archive(dir / "a.zip", dir.path(), kWanted);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error(), c.error) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir / "ffmpeg")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir / "ffprobe")) << c.what;
        // A failed extraction does not remove the archive it was given.
        EXPECT_TRUE(std::filesystem::exists(dir / "a.zip"));
    }
}

TEST(FfmpegArchive, DamagedOrForeignFiles) {
    TempDir dir;
    // A web page saved under a .zip name is not an archive; its error starts with the fixed prefix
    // checked below.
    write_file(dir / "page.zip", "<html>Not found</html>");
    auto not_archive = extract_ffmpeg_archive(dir / "page.zip", dir.path(), kWanted);
    ASSERT_FALSE(not_archive);
    // rfind with a start position of 0 can only match at the beginning, so comparing the result
    // with 0 is a starts-with test.
    EXPECT_EQ(not_archive.error().rfind("bad ffmpeg archive: ", 0), 0u) << not_archive.error();

    write_archive(dir / "bad.zip", "zip", {{"ffmpeg", elf_body("AAAAAAAA")}, {"ffprobe", elf_body("B")}});
    std::string bytes = read_file(dir / "bad.zip");
    // Since the zip is stored uncompressed, the marker appears literally. Changing one byte keeps
    // the archive readable but breaks the data check, so the error must mention CRC.
    bytes[bytes.find("AAAAAAAA")] = 'Z';  // the stored content no longer matches its CRC-32
    write_file(dir / "bad.zip", bytes);
    auto damaged = extract_ffmpeg_archive(dir / "bad.zip", dir.path(), kWanted);
    ASSERT_FALSE(damaged);
    EXPECT_NE(damaged.error().find("CRC"), std::string::npos) << damaged.error();
    EXPECT_FALSE(std::filesystem::exists(dir / "ffmpeg"));

    // none.zip is never created, so the error is the system's text for a missing file, with no
    // "bad ffmpeg archive" prefix.
    auto missing = extract_ffmpeg_archive(dir / "none.zip", dir.path(), kWanted);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(FfmpegLocation, SearchPathCases) {
    TempDir dir;
    // Each folder holds a different kind of "ffmpeg": a folder (a), a non-executable file (b) and
    // two executable scripts (c, d).
    for (const char* folder : {"a", "b", "c", "d"}) std::filesystem::create_directory(dir / folder);
    std::filesystem::create_directory(dir / "a" / "ffmpeg");      // a folder of that name
    write_file(dir / "b" / "ffmpeg", "not executable");           // mode 0644
    write_file(dir / "c" / "ffmpeg", "#!/bin/sh\n");
    std::filesystem::permissions(dir / "c" / "ffmpeg", std::filesystem::perms::owner_all);
    write_file(dir / "d" / "ffmpeg", "#!/bin/sh\n");
    std::filesystem::permissions(dir / "d" / "ffmpeg", std::filesystem::perms::owner_all);
    const std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string(),
                      d = (dir / "d").string();

    // a:b:c:d gives c because a and b are skipped; d:c gives d because order decides; empty and
    // a:b find nothing; empty segments are passed over; relative/dir and . give no result here, so
    // c is found.
    const std::pair<std::string, std::optional<std::filesystem::path>> cases[] = {
        {a + ":" + b + ":" + c + ":" + d, dir / "c"},
        {d + ":" + c, dir / "d"},
        {"", std::nullopt},
        {a + ":" + b, std::nullopt},
        {"::" + d + ":", dir / "d"},
        {"relative/dir:.:" + c, dir / "c"},
    };
    for (const auto& [path_text, expected] : cases) {
        EXPECT_EQ(find_on_search_path(path_text, "ffmpeg"), expected) << path_text;
    }
}

// Only presence is checked: both files hold "x" and have no execute bit, yet once ffprobe joins
// ffmpeg the folder counts as installed.
TEST(FfmpegLocation, InstalledNeedsBothPrograms) {
    TempDir dir;
    EXPECT_FALSE(ffmpeg_installed(dir.path()));
    write_file(dir / "ffmpeg", "x");
    EXPECT_FALSE(ffmpeg_installed(dir.path()));
    write_file(dir / "ffprobe", "x");
    EXPECT_TRUE(ffmpeg_installed(dir.path()));
}

}  // namespace
}  // namespace qvn
