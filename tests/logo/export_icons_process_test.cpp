// Runs the built program with "--export-icons" and reads back what it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "logo/ico.hpp"
#include "logo/logo.hpp"
#include "logo/png.hpp"
#include "support/png_reader.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

namespace fs = std::filesystem;

// Exit code and captured standard error of one run of the program.
struct Run {
    int exit_code;
    std::string error_output;
};

// Runs the program from `working_folder` with the given (shell-safe) arguments.
Run run_program(const test::TempDir& scratch, const fs::path& working_folder, const std::string& arguments) {
    const fs::path error_file = scratch / "stderr.txt";
    // Arguments are pasted into the shell command unquoted, while the working folder and error
    // file are single-quoted. QVN_PROGRAM_PATH must be a string literal, because it is joined to
    // the neighbouring literals at compile time.
    const std::string command = "cd '" + working_folder.string() + "' && '" QVN_PROGRAM_PATH "' " + arguments +
                                " 2>'" + error_file.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status; a run killed by a signal fails here rather than reporting
    // a misleading exit code.
    EXPECT_TRUE(WIFEXITED(status)) << command;
    return {WEXITSTATUS(status), test::read_file(error_file)};
}

std::set<std::string> files_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::uint8_t> bytes_of(const fs::path& file) {
    const std::string content = test::read_file(file);
    return {content.begin(), content.end()};
}

TEST(ExportIcons, WritesTenFilesThatDecodeIntoANewNestedFolder) {
    test::TempDir scratch;
    // The relative folder resolves against the working folder, and neither "out" nor "nested"
    // exists yet, so the program must create nested folders.
    const auto run = run_program(scratch, scratch.path(), "--export-icons out/nested");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.error_output, "");

    const fs::path folder = scratch / "out/nested";
    struct Png {
        const char* name;
        int size, variant;
    };
    // Variant 0 is light and 1 is dark. The four ext sizes are always rendered in the light
    // variant.
    const Png pngs[] = {{"icon-light-1024.png", 1024, 0}, {"icon-light-512.png", 512, 0},
                        {"icon-dark-1024.png", 1024, 1},  {"icon-dark-512.png", 512, 1},
                        {"ext-16.png", 16, 0},            {"ext-32.png", 32, 0},
                        {"ext-48.png", 48, 0},            {"ext-128.png", 128, 0}};
    std::set<std::string> expected_names{"icon.ico", "icon-dark.ico"};
    for (const auto& png : pngs) {
        expected_names.insert(png.name);
        const auto decoded = test::decode_png(bytes_of(folder / png.name));
        ASSERT_TRUE(decoded) << png.name;
        EXPECT_EQ(decoded->width, static_cast<std::uint32_t>(png.size)) << png.name;
        // Decoded pixels must equal render_logo's output directly, so the exported PNGs keep
        // straight, not premultiplied, alpha.
        EXPECT_EQ(decoded->rgba, render_logo(png.size, png.variant)) << png.name;
    }
    // Exactly ten files are expected, eight PNGs and two ICOs, with nothing extra left behind.
    EXPECT_EQ(files_in(folder), expected_names);
    EXPECT_EQ(bytes_of(folder / "icon.ico"), write_logo_ico(0));
    EXPECT_EQ(bytes_of(folder / "icon-dark.ico"), write_logo_ico(1));
}

TEST(ExportIcons, WithoutAFolderWritesIntoIconsInOrderAndStopsAtTheFirstFailure) {
    test::TempDir scratch;
    // A folder where the third file belongs makes writing it fail.
    fs::create_directories(scratch / "icons/icon-dark-1024.png");
    // With no folder argument the program writes into "icons" under its working folder.
    const auto run = run_program(scratch, scratch.path(), "--export-icons");
    EXPECT_EQ(run.exit_code, 1);
    // On failure the program prints only the system's error text plus a newline to standard error
    // and exits with 1.
    EXPECT_EQ(run.error_output, std::generic_category().message(EISDIR) + "\n");
    // Light 1024 and light 512 are written first. The third name exists only as the pre-made
    // folder that blocked it, and nothing after it is written.
    EXPECT_EQ(files_in(scratch / "icons"),
              (std::set<std::string>{"icon-light-1024.png", "icon-light-512.png", "icon-dark-1024.png"}));
}

TEST(ExportIcons, TheFolderIsTheArgumentAfterTheFlagAndNothingElseRuns) {
    test::TempDir scratch;
    fs::create_directories(scratch / "out/icon-light-1024.png");  // fail at once; only the folder matters
    // The argument right after the flag is taken as the folder, so the trailing flag neither
    // becomes the folder nor redirects output to the default icons folder.
    const auto run = run_program(scratch, scratch.path(), "--export-icons out --register-browser");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.error_output, std::generic_category().message(EISDIR) + "\n");
    EXPECT_FALSE(fs::exists(scratch / "icons"));
    EXPECT_FALSE(fs::exists(scratch / "--register-browser"));
}

TEST(ExportIcons, AFileInPlaceOfTheFolderFailsWithTheSystemsText) {
    test::TempDir scratch;
    test::write_file(scratch / "taken", "x");
    const auto run = run_program(scratch, scratch.path(), "--export-icons taken/icons");
    EXPECT_EQ(run.exit_code, 1);
    // Creating taken/icons beneath a regular file fails with ENOTDIR.
    EXPECT_EQ(run.error_output, std::generic_category().message(ENOTDIR) + "\n");
}

}  // namespace
}  // namespace qvn
