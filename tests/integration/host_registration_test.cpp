/*
 * Exercises register_browser_integration. It writes two host manifests into data/native-messaging
 * and then places a copy in each folder listed by host_manifest_copies. Copies are written in list
 * order: the first six take the chromium manifest and the seventh takes the firefox one. The first
 * error stops the run and is returned as the system's message text. The fixture roots everything
 * in a temporary folder and places the data folder under several levels of missing directories.
 */
#include "integration/host_registration.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using test::read_file;
using test::TempDir;

struct RegistrationFixture : testing::Test {
    TempDir root{"qvn-registration"};
    // BrowserConfigRoots takes the home folder first and the config folder second; all seven
    // expected copy paths below hang under one of these.
    BrowserConfigRoots roots{root / "home", root / "config"};
    // None of these folders exist, so registration must create the whole chain before writing the
    // manifests.
    std::filesystem::path data = root / "deep/missing/data";
    std::filesystem::path exe = "/home/ada/.local/lib/quorvane/quorvane";
};

TEST_F(RegistrationFixture, WritesBothManifestsAndACopyForEveryBrowser) {
    const auto result = register_browser_integration(data, exe, roots);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, "Browser integration is set up for Chrome, Edge, Brave, Vivaldi, Opera and Firefox.");

    const auto chromium = read_file(data / "native-messaging/chromium.json");
    const auto firefox = read_file(data / "native-messaging/firefox.json");
    EXPECT_EQ(chromium, build_host_manifest(HostManifestKind::Chromium, exe.string()));
    EXPECT_EQ(firefox, build_host_manifest(HostManifestKind::Firefox, exe.string()));

    const std::vector<std::filesystem::path> expected = {
        root / "config/google-chrome/NativeMessagingHosts/download.quorvane.nativehost.json",
        root / "config/microsoft-edge/NativeMessagingHosts/download.quorvane.nativehost.json",
        root / "config/BraveSoftware/Brave-Browser/NativeMessagingHosts/download.quorvane.nativehost.json",
        root / "config/chromium/NativeMessagingHosts/download.quorvane.nativehost.json",
        root / "config/vivaldi/NativeMessagingHosts/download.quorvane.nativehost.json",
        root / "config/opera/NativeMessagingHosts/download.quorvane.nativehost.json",
        root / "home/.mozilla/native-messaging-hosts/download.quorvane.nativehost.json",
    };
    const auto copies = host_manifest_copies(roots);
    ASSERT_EQ(copies.size(), expected.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i].file, expected[i]);
        // Index 6 is the only copy expected to carry the firefox manifest bytes; indexes 0 to 5
        // carry the chromium ones.
        EXPECT_EQ(read_file(expected[i]), i < 6 ? chromium : firefox) << expected[i];
    }
}

TEST_F(RegistrationFixture, RepeatedCallsLeaveTheSameBytes) {
    ASSERT_TRUE(register_browser_integration(data, exe, roots));
    const auto first = read_file(data / "native-messaging/chromium.json");
    // The second call must overwrite stale content, while the unchanged chromium.json keeps
    // identical bytes.
    test::write_file(data / "native-messaging/firefox.json", "stale");
    const auto again = register_browser_integration(data, exe, roots);
    ASSERT_TRUE(again);
    EXPECT_EQ(read_file(data / "native-messaging/chromium.json"), first);
    EXPECT_EQ(read_file(data / "native-messaging/firefox.json"),
              build_host_manifest(HostManifestKind::Firefox, exe.string()));
}

TEST_F(RegistrationFixture, StopsAtTheFirstFailureWithTheSystemText) {
    // A file where Brave's folder should be: Chrome and Edge are registered, nothing after Brave.
    std::filesystem::create_directories(root / "config");
    test::write_file(root / "config/BraveSoftware", "in the way");
    const auto result = register_browser_integration(data, exe, roots);
    ASSERT_FALSE(result);
    // The expected text is the system message followed by the errno value in parentheses; 20 is
    // ENOTDIR as numbered on Linux.
    EXPECT_EQ(result.error(), "Not a directory (os error 20)");
    const auto copies = host_manifest_copies(roots);
    EXPECT_TRUE(std::filesystem::exists(copies[1].file));
    // Index 2 is the copy whose folder is blocked, and no copy from index 3 onward may exist, so
    // writing stops at the first failure.
    for (std::size_t i = 3; i < copies.size(); ++i) EXPECT_FALSE(std::filesystem::exists(copies[i].file)) << i;
}

TEST_F(RegistrationFixture, AManifestThatCannotBeWrittenStopsBeforeAnyCopy) {
    // A directory standing at chromium.json makes the very first manifest write fail with EISDIR,
    // before firefox.json or any copy is written.
    std::filesystem::create_directories(data / "native-messaging/chromium.json");
    const auto result = register_browser_integration(data, exe, roots);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Is a directory (os error 21)");
    EXPECT_FALSE(std::filesystem::exists(data / "native-messaging/firefox.json"));
    EXPECT_FALSE(std::filesystem::exists(host_manifest_copies(roots)[0].file));
}

TEST_F(RegistrationFixture, APathThatIsNotTextIsRefused) {
    // A lone 0xFF byte cannot occur in UTF-8. The path is refused before any file work, so not
    // even the native-messaging folder gets created.
    const auto result = register_browser_integration(data, std::filesystem::path("/tmp/q\xff/quorvane"), roots);
    ASSERT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(data / "native-messaging"));
}

}  // namespace
}  // namespace qvn
