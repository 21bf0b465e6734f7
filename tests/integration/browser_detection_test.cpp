#include "integration/browser_detection.hpp"

#include <gtest/gtest.h>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using test::TempDir;

struct Machine : testing::Test {
    TempDir root{"qvn-browsers"};
    BrowserSearchRoots roots{{root / "usr/local/bin", root / "usr/bin"},
                             root / "opt",
                             root / "snap/bin",
                             {root / "var/flatpak", root / "user/flatpak"}};

    std::filesystem::path install(const std::filesystem::path& relative) const {
        const auto file = root.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        test::write_file(file, "#!/bin/sh\n");
        return file;
    }
};

TEST_F(Machine, NothingInstalledFindsNothing) { EXPECT_TRUE(detect_installed_browsers(roots).empty()); }

TEST_F(Machine, ListsFirefoxBeforeVivaldiAndOpera) {
    const auto opera = install("snap/bin/opera");
    const auto firefox = install("usr/bin/firefox-esr");
    const auto chrome = install("opt/google/chrome/chrome");
    const std::vector<InstalledBrowser> expected = {
        {BrowserKind::Chrome, chrome}, {BrowserKind::Firefox, firefox}, {BrowserKind::Opera, opera}};
    EXPECT_EQ(detect_installed_browsers(roots), expected);
}

TEST_F(Machine, EarlierPlacesWinAndFoldersDoNotCount) {
    install("user/flatpak/com.brave.Browser");
    const auto packaged = install("usr/bin/brave-browser");
    EXPECT_EQ(find_browser_executable(BrowserKind::Brave, roots), packaged);

    std::filesystem::create_directories(root / "usr/local/bin/vivaldi");
    EXPECT_EQ(find_browser_executable(BrowserKind::Vivaldi, roots), std::nullopt);
    const auto flatpak = install("var/flatpak/com.vivaldi.Vivaldi");
    EXPECT_EQ(find_browser_executable(BrowserKind::Vivaldi, roots), flatpak);
}

TEST_F(Machine, ALinkCountsByItsTarget) {
    const auto real = install("opt/microsoft/msedge/msedge");
    std::filesystem::create_directories(root / "usr/bin");
    std::filesystem::create_directories(root / "usr/local/bin");
    std::filesystem::create_symlink(real, root / "usr/bin/microsoft-edge");
    std::filesystem::create_symlink(root / "nowhere", root / "usr/local/bin/microsoft-edge-stable");
    EXPECT_EQ(find_browser_executable(BrowserKind::Edge, roots), root / "usr/bin/microsoft-edge");
}

TEST_F(Machine, CandidatesGoBaseByBase) {
    const auto candidates = browser_executable_candidates(BrowserKind::Chrome, roots);
    const std::vector<std::filesystem::path> expected = {
        root / "usr/local/bin/google-chrome", root / "usr/local/bin/google-chrome-stable",
        root / "usr/bin/google-chrome",       root / "usr/bin/google-chrome-stable",
        root / "opt/google/chrome/chrome",    root / "var/flatpak/com.google.Chrome",
        root / "user/flatpak/com.google.Chrome"};
    EXPECT_EQ(candidates, expected);
}

TEST(BrowserSearchRoots, UseOnlyAbsolutePathEntries) {
    test::ScopedEnv env;
    env.set("PATH", "/usr/bin::bin:./x:/opt/tools/bin").set("XDG_DATA_HOME", "/data/home");
    const auto roots = browser_search_roots_from_environment();
    EXPECT_EQ(roots.path_folders, (std::vector<std::filesystem::path>{"/usr/bin", "/opt/tools/bin"}));
    EXPECT_EQ(roots.flatpak_exports,
              (std::vector<std::filesystem::path>{"/var/lib/flatpak/exports/bin", "/data/home/flatpak/exports/bin"}));
}

TEST(BrowserKinds, NameTheirExtensionsPages) {
    EXPECT_EQ(browser_display_name(BrowserKind::Opera), "Opera");
    EXPECT_EQ(browser_extensions_page(BrowserKind::Firefox), "about:debugging#/runtime/this-firefox");
    EXPECT_EQ(browser_extensions_page(BrowserKind::Brave), "brave://extensions/");
}

}  // namespace
}  // namespace qvn
