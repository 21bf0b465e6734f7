/*
 * Tests the installer's install() run against folders made under a temporary root. RunInstall gets
 * install_dir, places, root, system, options() and stop_requests from test::InstallFixture. Each
 * test runs one or more installs and reads back what they left: the copied program, the extension
 * files, an icon named after its bytes, the desktop entries, the native-messaging manifests, the
 * install record and the progress. icon_files lets updates and colour-scheme changes be compared
 * by icon name. The last two tests check the size and icon-name helpers on their own.
 */
#include "installer/run_install.hpp"

#include <gtest/gtest.h>

#include "install_fixture.hpp"
#include "installer/icon_file.hpp"
#include "installer/install_record.hpp"
#include "integration/extension_files.hpp"
#include "support/portal_settings_stand_in.hpp"
#include "support/private_session_bus.hpp"
#include "support/scoped_env.hpp"

namespace qvn {
namespace {

using test::read_file;
using test::write_file;

struct RunInstall : testing::Test, test::InstallFixture {
    // Only regular files whose name starts with lowercase "app-" count, so the update test's
    // "App-1.png" and its "app-x.png" folder are left out. The order is the directory's iteration
    // order.
    std::vector<std::string> icon_files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(install_dir)) {
            const auto name = entry.path().filename().string();
            if (name.starts_with("app-") && entry.is_regular_file()) names.push_back(name);
        }
        return names;
    }
};

TEST_F(RunInstall, AFirstInstallMakesEverythingTheUninstallerRemoves) {
    InstallProgress progress;
    // The progress object is read back at the end to check the final fraction and status.
    const auto installed = install(options(), progress);
    ASSERT_TRUE(installed) << installed.error();
    const auto exe = install_dir / "quorvane";
    EXPECT_EQ(*installed, exe);
    EXPECT_EQ(read_file(exe), "program version 1");
    // 0755 is rwx for the owner and r-x for group and others, so the copy can be run.
    EXPECT_EQ(mode_of(exe), 0755u);
    // A first install still asks a running instance to stop, once.
    EXPECT_EQ(stop_requests, 1);
    for (const auto& file : extension_files()) {
        EXPECT_EQ(read_file(install_dir / "extension" / file.relative_name), file.bytes);
    }
    const auto icons = icon_files();
    ASSERT_EQ(icons.size(), 1u);
    // The applications entry and the desktop shortcut hold the same text, and its Icon= line names
    // the icon by its absolute path in the install folder.
    EXPECT_EQ(read_file(places.applications_dir.value() / "quorvane.desktop"),
              read_file(places.desktop_dir.value() / "quorvane.desktop"));
    EXPECT_NE(read_file(places.desktop_dir.value() / "quorvane.desktop").find("Icon=" + (install_dir / icons[0]).string()),
              std::string::npos);

    const auto record = read_install_record(install_dir / "install-record.json");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->install_location, install_dir.string());
    // The record lists exactly the four top-level names the install made, in this order. The
    // uninstall tests show that only recorded names are removed.
    EXPECT_EQ(record->installed_names,
              (std::vector<std::string>{"quorvane", "extension", icons[0], "install-record.json"}));
    const auto text = read_file(install_dir / "install-record.json");
    // The executable path is quoted inside the JSON string, so each quote shows up in the text
    // escaped as \".
    EXPECT_NE(text.find("\"UninstallString\": \"\\\"" + exe.string() + "\\\" --uninstall\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"QuietUninstallString\": \"\\\"" + exe.string() + "\\\" --uninstall --silent\""),
              std::string::npos);

    // One host manifest goes under the data folder and one into the home's .mozilla host folder.
    EXPECT_TRUE(std::filesystem::exists(places.data_dir / "native-messaging/chromium.json"));
    EXPECT_TRUE(std::filesystem::exists(root / "home/.mozilla/native-messaging-hosts/download.quorvane.nativehost.json"));
    const auto view = read_install_progress(progress);
    EXPECT_EQ(view.fraction, 1.0f);
    EXPECT_EQ(view.status, "Installed");
}

TEST_F(RunInstall, AnUpdateReplacesTheProgramInPlaceAndTidiesOldIcons) {
    ASSERT_TRUE(install());
    const auto first_icon = icon_files();
    // This stale icon has the "app-" prefix, so the next install removes it. The other two differ
    // by case and by type, so they must stay.
    write_file(install_dir / "app-deadbeef.png", "an icon of an older build");
    write_file(install_dir / "App-1.png", "not ours by name");
    std::filesystem::create_directories(install_dir / "app-x.png");
    // New program bytes make the second install a real replacement, which the content check then
    // proves.
    write_file(program, "program version 2");

    ASSERT_TRUE(install());
    EXPECT_EQ(read_file(install_dir / "quorvane"), "program version 2");
    // The list is the same as after the first install: the unchanged icon keeps its name and only
    // the stale one goes.
    EXPECT_EQ(icon_files(), first_icon);
    EXPECT_TRUE(std::filesystem::exists(install_dir / "App-1.png"));
    EXPECT_TRUE(std::filesystem::is_directory(install_dir / "app-x.png"));
    // No entry may keep ".new-" in its name once the update is done.
    for (const auto& entry : std::filesystem::directory_iterator(install_dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    }
}

// The installed icon takes the desktop's light or dark preference the way the window's Automatic
// theme does: from the portal on the session bus.
TEST_F(RunInstall, TheIconFollowsTheDesktopPortalsColorScheme) {
    // The private bus is put in DBUS_SESSION_BUS_ADDRESS only for this test's scope, so the colour
    // scheme is read from it and not from the real session.
    test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    test::ScopedEnv env;
    env.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
    // The preference is taken from the process as it stands, with the private bus set and no
    // portal on it yet.
    system.system_prefers_dark = install_system_from_process().system_prefers_dark;

    ASSERT_TRUE(install());
    const auto without_portal = icon_files();
    test::PortalSettingsStandIn portal(bus.address(), 1);  // dark
    ASSERT_TRUE(portal.started());
    ASSERT_TRUE(install());
    const auto dark = icon_files();
    portal.set_color_scheme(2);  // light
    ASSERT_TRUE(install());
    // Dark gives a different icon, and light gives the same one as having no portal. Each install
    // reads the scheme again, because the same system value yields different icons as the portal
    // changes.
    EXPECT_NE(dark, without_portal);
    EXPECT_EQ(icon_files(), without_portal);
}

TEST_F(RunInstall, TheInstalledProgramInstallsOverItselfWithoutACopy) {
    ASSERT_TRUE(install());
    // When the running executable is the installed file, the install must not copy it over itself:
    // the write time and the content both stay the same.
    system.running_executable = install_dir / "quorvane";
    const auto time_before = std::filesystem::last_write_time(install_dir / "quorvane");
    ASSERT_TRUE(install());
    EXPECT_EQ(std::filesystem::last_write_time(install_dir / "quorvane"), time_before);
    EXPECT_EQ(read_file(install_dir / "quorvane"), "program version 1");
}

TEST_F(RunInstall, AFailedCopyKeepsTheInstalledProgram) {
    ASSERT_TRUE(install());
    // With a source that does not exist, the copy fails with errno 2 and the text shows it as "(os
    // error 2)".
    system.running_executable = root / "build/missing-program";
    const auto failed = install();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Couldn't copy the app: No such file or directory (os error 2)");
    EXPECT_EQ(read_file(install_dir / "quorvane"), "program version 1");
    // The four entries left are the ones from the first install: the program, the extension
    // folder, the icon and the record.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install_dir), {}), 4);
}

TEST_F(RunInstall, TheFolderMustBeAFullPath) {
    // Both an empty folder and a relative one are refused before any step runs. No stop request is
    // made and the progress status stays empty.
    for (const std::string folder : {"", "relative/quorvane"}) {
        InstallProgress progress;
        auto opts = options();
        opts.install_dir = folder;
        const auto failed = install(opts, progress);
        ASSERT_FALSE(failed) << folder;
        EXPECT_EQ(stop_requests, 0) << "nothing happens before the check";
        EXPECT_EQ(read_install_progress(progress).status, "");
    }
}

TEST_F(RunInstall, FailuresNameTheStep) {
    std::filesystem::create_directories(root / "home/.local");
    // A file where a parent folder should be makes creating the install folder fail with errno 20.
    // The message names the step and the path.
    write_file(root / "home/.local/lib", "a file where the folder goes");
    const auto failed = install();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Can't create " + install_dir.string() + ": Not a directory (os error 20)");
}

TEST_F(RunInstall, OptionsLeaveOutTheDesktopEntryAndTheBrowsers) {
    std::filesystem::create_directories(root / "home/Desktop");
    // With desktop_shortcut off, an existing desktop file is neither overwritten nor removed. The
    // applications entry is still written.
    write_file(root / "home/Desktop/quorvane.desktop", "from an earlier install");
    InstallProgress progress;
    auto opts = options();
    opts.desktop_shortcut = false;
    opts.browser_integration = false;
    ASSERT_TRUE(install(opts, progress));
    EXPECT_EQ(read_file(root / "home/Desktop/quorvane.desktop"), "from an earlier install");
    EXPECT_FALSE(std::filesystem::exists(places.data_dir / "native-messaging"));
    EXPECT_TRUE(std::filesystem::exists(places.applications_dir.value() / "quorvane.desktop"));
}

TEST(InstallRecord, EstimatedSizeIsWholeKibibytes) {
    test::TempDir dir{"qvn-size"};
    // Sizes are rounded down to whole 1024-byte units: 2047 gives 1, 1023 gives 0 and 4096 gives
    // 4.
    for (const auto& [size, kib] : {std::pair{2047, 1u}, std::pair{1023, 0u}, std::pair{4096, 4u}}) {
        write_file(dir / "exe", std::string(static_cast<std::size_t>(size), 'x'));
        EXPECT_EQ(estimated_size_kib(dir / "exe"), kib) << size;
    }
    // A missing file gives 0 instead of an error.
    EXPECT_EQ(estimated_size_kib(dir / "missing"), 0u);
}

TEST(IconFile, NameFollowsTheBytes) {
    // The name is "app-" plus eight hex digits computed from the content. Equal bytes give equal
    // names, which is what lets an update keep its icon.
    EXPECT_EQ(icon_file_name(""), "app-00000000.png");
    EXPECT_EQ(icon_file_name("123456789"), "app-cbf43926.png");
}

}  // namespace
}  // namespace qvn
