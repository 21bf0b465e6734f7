/*
 * Tests uninstall(silent, running executable, answer, instance_keeps_running) against an install
 * made in SetUp. It returns 0 when it ends normally and 1 when it stops. The answer is either a
 * yes/no or a failure, meaning there was no way to ask, and messages shown to the user collect in
 * told. SetUp also plants program data and a download in the home, to check what each choice
 * removes and what it keeps. Only the names the install record lists are taken from the install
 * folder, and only when the running program lies in that recorded folder.
 */
#include "installer/uninstaller.hpp"

#include <gtest/gtest.h>

#include "install_fixture.hpp"

namespace qvn {
namespace {

using test::write_file;

struct Uninstall : testing::Test, test::InstallFixture {
    std::filesystem::path installed;

    void SetUp() override {
        auto result = install();
        ASSERT_TRUE(result) << result.error();
        installed = *result;
        // Written after the install, so only the uninstall's choices decide whether these files
        // survive.
        std::filesystem::create_directories(places.data_dir / "tools");
        write_file(places.data_dir / "state.json", "{}");
        write_file(places.data_dir / "ipc.port", "1 token");
        write_file(places.data_dir / "media-3.path", "/x");
        write_file(places.data_dir / "tools/yt-dlp", "tool");
        std::filesystem::create_directories(root / "home/Downloads");
        write_file(root / "home/Downloads/movie.mkv", "the user's download");
    }

    bool exists(const std::filesystem::path& path) const { return std::filesystem::exists(path); }
    // One check for each kind of thing the install makes.
    bool everything_installed_is_there() const {
        return exists(installed) && exists(install_dir / "extension/manifest.json") &&
               exists(*places.applications_dir / "quorvane.desktop") && exists(*places.desktop_dir / "quorvane.desktop") &&
               exists(places.data_dir / "native-messaging/chromium.json") &&
               exists(root / "home/.config/chromium/NativeMessagingHosts/download.quorvane.nativehost.json");
    }
};

TEST_F(Uninstall, SilentRemovesTheProgramAndKeepsDownloadsAndData) {
    // A silent uninstall never uses the answer: a failure is passed, and it still succeeds and
    // keeps the data.
    EXPECT_EQ(uninstall(true, installed, fail("never asked")), 0);
    EXPECT_FALSE(exists(install_dir));
    EXPECT_FALSE(exists(*places.applications_dir / "quorvane.desktop"));
    EXPECT_FALSE(exists(*places.desktop_dir / "quorvane.desktop"));
    EXPECT_FALSE(exists(places.data_dir / "native-messaging"));
    // No host manifest copy is left under any browser root.
    for (const auto& copy : host_manifest_copies(places.browser_roots)) EXPECT_FALSE(exists(copy.file)) << copy.file;
    EXPECT_TRUE(exists(places.data_dir / "state.json"));
    EXPECT_TRUE(exists(root / "home/Downloads/movie.mkv"));
}

TEST_F(Uninstall, OnlyRecordedNamesLeaveTheInstallFolder) {
    // A file the record does not list survives, and so the folder holding it stays.
    write_file(install_dir / "notes.txt", "the user's own file");
    EXPECT_EQ(uninstall(true, installed), 0);
    EXPECT_TRUE(exists(install_dir / "notes.txt"));
    EXPECT_FALSE(exists(installed));
    EXPECT_FALSE(exists(install_dir / "install-record.json"));
}

TEST_F(Uninstall, ACopyOutsideTheInstallFolderLeavesItsOwnFolderAlone) {
    // Run from a copy outside the recorded install folder, the uninstall removes nothing in either
    // place.
    const auto elsewhere = root / "Downloads-folder/quorvane";
    std::filesystem::create_directories(elsewhere.parent_path());
    write_file(elsewhere, "a copy");
    write_file(elsewhere.parent_path() / "extension", "someone else's file");
    EXPECT_EQ(uninstall(true, elsewhere), 0);
    EXPECT_TRUE(exists(elsewhere));
    EXPECT_TRUE(exists(elsewhere.parent_path() / "extension"));
    EXPECT_TRUE(exists(installed)) << "the install folder is not the one it runs from";
}

TEST_F(Uninstall, ARecordThatNamesAnotherFolderOrEscapesItIsNotFollowed) {
    // A record whose InstallLocation is not the folder the program runs from is not followed.
    write_file(install_dir / "install-record.json",
               R"({"DisplayName":"Quorvane","InstallLocation":"/","InstalledNames":["etc"]})");
    EXPECT_EQ(uninstall(true, installed), 0);
    EXPECT_TRUE(exists(installed));
    // Entries that leave the folder, such as ".." and "../../Downloads", are skipped. "quorvane"
    // is still removed, and the folder stays because the unlisted files are still in it.
    write_file(install_dir / "install-record.json",
               "{\"DisplayName\":\"Quorvane\",\"InstallLocation\":\"" + install_dir.string() +
                   "\",\"InstalledNames\":[\"..\",\"../../Downloads\",\"quorvane\"]}");
    EXPECT_EQ(uninstall(true, installed), 0);
    EXPECT_FALSE(exists(installed));
    EXPECT_TRUE(exists(root / "home/Downloads/movie.mkv"));
    EXPECT_TRUE(exists(install_dir));
}

TEST_F(Uninstall, AskedAndAgreedRemovesOnlyTheProgramsOwnData) {
    // Only the program's known data names go; a file of the user's in the data folder stays.
    write_file(places.data_dir / "mine.txt", "not the program's");
    EXPECT_EQ(uninstall(false, installed, true), 0);
    EXPECT_FALSE(exists(install_dir));
    EXPECT_FALSE(exists(places.data_dir / "state.json"));
    EXPECT_FALSE(exists(places.data_dir / "tools"));
    EXPECT_FALSE(exists(places.data_dir / "ipc.port"));
    EXPECT_FALSE(exists(places.data_dir / "media-3.path"));
    EXPECT_TRUE(exists(places.data_dir / "mine.txt"));

    // With no foreign file left, the data folder ends up empty and is removed as well.
    std::filesystem::remove(places.data_dir / "mine.txt");
    write_file(places.data_dir / "state.json", "{}");
    EXPECT_EQ(uninstall(false, installed, true), 0);
    EXPECT_FALSE(exists(places.data_dir)) << "an emptied data folder goes too";
}

TEST_F(Uninstall, CancelOrNoWayToAskChangesNothing) {
    // Cancelling returns 0, changes nothing and tells nothing. Having no way to ask returns 1 and
    // tells the failure's text.
    EXPECT_EQ(uninstall(false, installed, false), 0);
    EXPECT_TRUE(everything_installed_is_there());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(uninstall(false, installed, fail("There is no display to ask on.")), 1);
    EXPECT_TRUE(everything_installed_is_there());
    EXPECT_EQ(told, std::vector<std::string>{"There is no display to ask on."});
}

TEST_F(Uninstall, AnInstanceThatKeepsRunningStopsTheUninstall) {
    // If a running instance does not close, the uninstall stops with 1 before removing anything.
    EXPECT_EQ(uninstall(true, installed, true, /*instance_keeps_running=*/true), 1);
    EXPECT_TRUE(everything_installed_is_there());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("Quorvane is still running and did not close")) << told[0];
}

}  // namespace
}  // namespace qvn
