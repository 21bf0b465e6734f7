// "--install --silent" and "--uninstall" as a user runs them, in a sandboxed home.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "installer/install_record.hpp"
#include "platform/processes/child_run.hpp"
#include "platform/processes/program_path.hpp"
#include "sandbox.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using test::Sandbox;

struct InstallRoles : testing::Test {
    Sandbox sandbox;
    // Every path is inside the sandbox; the menu entry lies in xdg-data next to home rather than
    // below it.
    std::filesystem::path install_dir = sandbox.home() / ".local/lib/quorvane";
    std::filesystem::path installed = install_dir / "quorvane";
    std::filesystem::path menu_entry = sandbox.home().parent_path() / "xdg-data/applications/quorvane.desktop";
    std::filesystem::path desktop_entry = sandbox.home() / "Desktop/quorvane.desktop";

    int run(std::vector<std::string> arguments) {
        auto program = sandbox.start(std::move(arguments));
        // -2 marks a program that did not exit within kPatience, distinct from the exit codes the
        // tests expect.
        return program->wait_for_exit(test::kPatience).value_or(-2);
    }
};

unsigned mode_of(const std::filesystem::path& file) {
    // The return value of stat is ignored; when stat fails, info stays zeroed and the mode reads
    // 0.
    struct stat info {};
    ::stat(file.c_str(), &info);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return info.st_mode & 07777;
}

void expect_valid_entry(const std::filesystem::path& entry) {
    // The validator must be found on the search path; without it the check fails instead of being
    // skipped.
    const auto validator = find_program("desktop-file-validate");
    ASSERT_TRUE(validator) << "desktop-file-validate is missing";
    ChildCommand command;
    command.program = *validator;
    command.arguments = {entry.string()};
    const auto validated = run_to_end(command);
    ASSERT_TRUE(validated) << validated.error().text;
    // Both the output and the error stream of the validator are printed on failure.
    EXPECT_TRUE(validated->status.success()) << validated->out << validated->err;
}

TEST_F(InstallRoles, SilentInstallThenUpdateThenSilentUninstall) {
    ASSERT_EQ(run({"--install", "--silent", "--no-launch"}), 0) << sandbox.error_output(0);
    EXPECT_EQ(mode_of(installed), 0755u);
    // The installed program must be byte for byte the build found at QVN_PROGRAM_PATH.
    EXPECT_EQ(test::read_file(installed), test::read_file(QVN_PROGRAM_PATH));
    EXPECT_TRUE(std::filesystem::exists(install_dir / "extension/manifest.json"));
    const auto record = read_install_record(install_dir / "install-record.json");
    ASSERT_TRUE(record);
    EXPECT_TRUE(std::filesystem::exists(record->display_icon));
    expect_valid_entry(menu_entry);
    expect_valid_entry(desktop_entry);
    // The menu entry's Exec line runs the installed copy with --uninstall.
    EXPECT_NE(test::read_file(menu_entry).find("Exec=" + installed.string() + " --uninstall"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(sandbox.data() / "native-messaging/chromium.json"));

    // Run again from the build: the same install is updated in place.
    ASSERT_EQ(run({"--install", "--silent", "--no-launch"}), 0) << sandbox.error_output(1);
    // A second install keeps the same list of installed names, so the update happens in place and
    // adds no files.
    EXPECT_EQ(read_install_record(install_dir / "install-record.json")->installed_names, record->installed_names);

    // A downloaded file and a state file are put in place first; the uninstall must leave both of
    // them.
    std::filesystem::create_directories(sandbox.home() / "Downloads");
    test::write_file(sandbox.home() / "Downloads/kept.iso", "downloaded");
    test::write_file(sandbox.data() / "state.json", R"({"downloads":[],"next_id":1})");
    // The uninstall is run from the installed copy, and its output is error_output(2), being the
    // third program started.
    auto uninstaller = sandbox.start_program(installed, {"--uninstall", "--silent"});
    EXPECT_EQ(uninstaller->wait_for_exit(test::kPatience), 0) << sandbox.error_output(2);
    EXPECT_FALSE(std::filesystem::exists(install_dir));
    EXPECT_FALSE(std::filesystem::exists(menu_entry));
    EXPECT_FALSE(std::filesystem::exists(desktop_entry));
    EXPECT_FALSE(std::filesystem::exists(sandbox.data() / "native-messaging"));
    EXPECT_TRUE(std::filesystem::exists(sandbox.home() / "Downloads/kept.iso"));
    EXPECT_TRUE(std::filesystem::exists(sandbox.data() / "state.json"));
}

TEST_F(InstallRoles, AFailedSilentInstallSaysWhyAndExitsOne) {
    // A plain file at ~/.local makes creating the install folder fail with ENOTDIR, which the
    // message reports as os error 20.
    test::write_file(sandbox.home() / ".local", "a file where a folder belongs");
    EXPECT_EQ(run({"--install", "--silent", "--no-launch"}), 1);
    // The whole standard error is compared, so the message must be exactly this one line.
    EXPECT_EQ(sandbox.error_output(0), "Can't create " + install_dir.string() + ": Not a directory (os error 20)\n");
}

TEST_F(InstallRoles, AnUninstallThatCannotAskSaysSoAndRemovesNothing) {
    ASSERT_EQ(run({"--install", "--silent", "--no-launch"}), 0);
    // Without --silent the uninstall has to ask the user; with neither DISPLAY nor WAYLAND_DISPLAY
    // set it cannot, so it must exit 1 and leave the install in place.
    sandbox.set_environment("DISPLAY", "");
    sandbox.set_environment("WAYLAND_DISPLAY", "");
    auto uninstaller = sandbox.start_program(installed, {"--uninstall"});
    EXPECT_EQ(uninstaller->wait_for_exit(test::kPatience), 1);
    EXPECT_NE(sandbox.error_output(1).find("no display"), std::string::npos) << sandbox.error_output(1);
    EXPECT_TRUE(std::filesystem::exists(installed));
    EXPECT_TRUE(std::filesystem::exists(menu_entry));
}

}  // namespace
}  // namespace qvn
