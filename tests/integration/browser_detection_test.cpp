/*
 * Tests how browsers are found under BrowserSearchRoots: the PATH folders, an opt folder, a Snap
 * bin folder and the Flatpak export folders. FakeRoots points all of these into one temporary
 * folder and creates the files and links each test needs. detect_browser_installs splits what it
 * finds into installed executables and ones that only hand over to a Snap or Flatpak sandbox.
 * find_browser_executable and browser_executable_candidates choose by search order. describe
 * formats a result with relative paths for failure messages.
 */
#include "integration/browser_detection.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using test::TempDir;

// A machine's search roots inside a temporary folder.
struct FakeRoots {
    TempDir root{"qvn-browsers"};
    // In order: the PATH folders, the opt folder, the Snap bin folder and the Flatpak export
    // folders.
    BrowserSearchRoots roots{{root / "usr/local/bin", root / "usr/bin"},
                             root / "opt",
                             root / "snap/bin",
                             {root / "var/flatpak", root / "user/flatpak"}};

    std::filesystem::path install(const std::filesystem::path& relative,
                                  const std::string& content = "#!/bin/sh\nexec /usr/lib/browser/browser \"$@\"\n") const {
        const auto file = root.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        test::write_file(file, content);
        return file;
    }
    std::filesystem::path link(const std::filesystem::path& relative, const std::filesystem::path& target) const {
        const auto file = root.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        // The target is used as given and may not exist, which lets a test make a dangling link.
        std::filesystem::create_symlink(target, file);
        return file;
    }
    // An app in the Snap folder as snapd makes it: a link to the `snap` program, which lies outside
    // every sandbox folder and is no script.
    std::filesystem::path snap_app(std::string_view name) const {
        const auto snap = root.path() / "usr/bin/snap";
        // The program is created only once, so every Snap app in a machine links to the same file.
        if (!std::filesystem::exists(snap)) install("usr/bin/snap", "\x7f" "ELF");
        return link(std::filesystem::path("snap/bin") / name, snap);
    }
};

// "installed: Chromium usr/bin/chromium; sandboxed: Chromium (Snap) snap/bin/chromium".
std::string describe(const BrowserDetection& found, const std::filesystem::path& root) {
    std::string text = "installed:";
    for (const auto& b : found.installed) {
        // Paths are shown relative to the root to keep messages short.
        text += fmt::format(" {} {}", browser_display_name(b.kind), b.exe_path.lexically_relative(root).string());
    }
    text += "; sandboxed:";
    for (const auto& b : found.sandboxed) {
        text += fmt::format(" {} ({}) {}", browser_display_name(b.kind), browser_sandbox_name(b.sandbox),
                            b.exe_path.lexically_relative(root).string());
    }
    return text;
}

struct Machine : testing::Test, FakeRoots {};

TEST_F(Machine, NothingInstalledFindsNothing) { EXPECT_TRUE(detect_installed_browsers(roots).empty()); }

TEST_F(Machine, ListsChromiumAfterBraveAndFirefoxBeforeVivaldiAndOpera) {
    const auto opera = install("opt/opera/opera");
    const auto firefox = install("usr/bin/firefox-esr");
    const auto chromium = install("usr/bin/chromium");
    const auto chrome = install("opt/google/chrome/chrome");
    const auto brave = install("usr/local/bin/brave");
    // The expected list shows a fixed order by kind, not the order of installing and not the order
    // of the paths.
    const std::vector<InstalledBrowser> expected = {{BrowserKind::Chrome, chrome},
                                                    {BrowserKind::Brave, brave},
                                                    {BrowserKind::Chromium, chromium},
                                                    {BrowserKind::Firefox, firefox},
                                                    {BrowserKind::Opera, opera}};
    EXPECT_EQ(detect_installed_browsers(roots), expected);
}

// What a user of each packaging has: Debian's own chromium (a launcher script of its own),
// launchers that hand over to the Snap (Ubuntu's transitional chromium-browser, and a wrapper that
// runs `snap run`), the Snap's own links to the `snap` program, and Flatpak exports. Only an
// executable outside the sandboxes makes a browser installed.
TEST_F(Machine, SandboxedInstallsAreReportedApartFromInstalledOnes) {
    // A script that checks for and runs a /snap/bin program counts as a Snap launcher.
    const std::string snap_launcher =
        "#! /bin/sh\n# The chromium-browser package is a transitional package to the snap.\n"
        "if ! [ -x /snap/bin/chromium ]; then\n  echo \"Command '$0' requires the chromium snap\" >&2\n"
        "  exit 1\nfi\nexec /snap/bin/chromium \"$@\"\n";
    // A script that runs `snap run` also counts as a Snap launcher.
    const std::string snap_run_launcher = "#!/bin/sh\nexec /usr/bin/snap run chromium \"$@\"\n";
    // A script that runs `flatpak run` counts as a Flatpak launcher.
    const std::string flatpak_launcher =
        "#!/bin/sh\nexec /usr/bin/flatpak run --branch=stable --arch=x86_64 --command=chromium "
        "--file-forwarding org.chromium.Chromium @@u \"$@\" @@\n";
    struct Case {
        const char* name;
        std::function<void(FakeRoots&)> set_up;
        std::vector<InstalledBrowser> installed;  // paths relative to the root
        std::vector<SandboxedBrowser> sandboxed;
    };
    const std::vector<Case> cases = {
        {"Debian's chromium",
         [](FakeRoots& m) { m.install("usr/bin/chromium"); },
         {{BrowserKind::Chromium, "usr/bin/chromium"}},
         {}},
        {"only the Snap",
         [](FakeRoots& m) { m.snap_app("chromium"); },
         {},
         {{BrowserKind::Chromium, BrowserSandbox::Snap, "snap/bin/chromium"}}},
        {"only the Snap, with its launcher in PATH",
         [&](FakeRoots& m) {
             m.install("usr/bin/chromium-browser", snap_launcher);
             m.snap_app("chromium");
         },
         {},
         {{BrowserKind::Chromium, BrowserSandbox::Snap, "usr/bin/chromium-browser"}}},
        {"only the Snap, with a launcher in PATH that runs `snap run`",
         [&](FakeRoots& m) {
             m.install("usr/bin/chromium", snap_run_launcher);
             m.snap_app("chromium");
         },
         {},
         {{BrowserKind::Chromium, BrowserSandbox::Snap, "usr/bin/chromium"}}},
        {"a PATH link into the Snap folder",
         [](FakeRoots& m) { m.link("usr/local/bin/chromium", m.snap_app("chromium")); },
         {},
         {{BrowserKind::Chromium, BrowserSandbox::Snap, "usr/local/bin/chromium"}}},
        {"a Snap launcher earlier in PATH than a real chromium",
         [&](FakeRoots& m) {
             // A real executable later in PATH wins over a Snap launcher earlier in it: only the
             // real one is reported, and nothing as sandboxed.
             m.install("usr/local/bin/chromium-browser", snap_launcher);
             m.snap_app("chromium");
             m.install("usr/bin/chromium");
         },
         {{BrowserKind::Chromium, "usr/bin/chromium"}},
         {}},
        {"only Flatpaks",
         [&](FakeRoots& m) {
             // The system export is a link to a launcher stored elsewhere, and the link's own path
             // is the one reported.
             const auto app = m.install("var/app/org.chromium.Chromium/export/bin/org.chromium.Chromium", flatpak_launcher);
             m.link("var/flatpak/org.chromium.Chromium", app);
             m.install("user/flatpak/org.mozilla.firefox", flatpak_launcher);
         },
         {},
         {{BrowserKind::Chromium, BrowserSandbox::Flatpak, "var/flatpak/org.chromium.Chromium"},
          {BrowserKind::Firefox, BrowserSandbox::Flatpak, "user/flatpak/org.mozilla.firefox"}}},
        {"a Flatpak launcher copied into PATH",
         [&](FakeRoots& m) { m.install("usr/local/bin/chromium", flatpak_launcher); },
         {},
         {{BrowserKind::Chromium, BrowserSandbox::Flatpak, "usr/local/bin/chromium"}}},
    };
    for (const Case& c : cases) {
        // A fresh temporary root for each case, so no case sees another's files.
        FakeRoots m;
        c.set_up(m);
        BrowserDetection expected{c.installed, c.sandboxed};
        // The expected paths are written relative to the root and made absolute here.
        for (auto& b : expected.installed) b.exe_path = m.root.path() / b.exe_path;
        for (auto& b : expected.sandboxed) b.exe_path = m.root.path() / b.exe_path;
        const BrowserDetection found = detect_browser_installs(m.roots);
        EXPECT_EQ(found, expected) << c.name << "; found " << describe(found, m.root.path());
        // A kind's executable is found only when the case has a non-sandboxed install.
        EXPECT_EQ(find_browser_executable(BrowserKind::Chromium, m.roots).has_value(), !c.installed.empty()) << c.name;
    }
}

TEST_F(Machine, EarlierPlacesWinAndFoldersDoNotCount) {
    // A Flatpak export alone would be found, but an executable in a PATH folder comes earlier in
    // the search and wins.
    install("user/flatpak/com.brave.Browser");
    const auto packaged = install("usr/bin/brave-browser");
    EXPECT_EQ(find_browser_executable(BrowserKind::Brave, roots), packaged);

    // A folder at a candidate path does not count. The search goes on to a later place.
    std::filesystem::create_directories(root / "usr/local/bin/vivaldi");
    EXPECT_EQ(find_browser_executable(BrowserKind::Vivaldi, roots), std::nullopt);
    const auto packaged_late = install("opt/vivaldi/vivaldi");
    EXPECT_EQ(find_browser_executable(BrowserKind::Vivaldi, roots), packaged_late);
}

TEST_F(Machine, ALinkCountsByItsTarget) {
    const auto real = install("opt/microsoft/msedge/msedge");
    std::filesystem::create_directories(root / "usr/bin");
    std::filesystem::create_directories(root / "usr/local/bin");
    // A link to a real file counts, and its own path is returned, not its target. The dangling
    // link in the earlier folder is passed over.
    std::filesystem::create_symlink(real, root / "usr/bin/microsoft-edge");
    std::filesystem::create_symlink(root / "nowhere", root / "usr/local/bin/microsoft-edge-stable");
    EXPECT_EQ(find_browser_executable(BrowserKind::Edge, roots), root / "usr/bin/microsoft-edge");
}

TEST_F(Machine, CandidatesGoBaseByBase) {
    // Each PATH folder gives both names before the next folder does. Then comes the opt path, then
    // each Flatpak export folder. The Snap folder adds nothing for this kind.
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
    // The empty entry and the relative "bin" and "./x" are dropped. The user export folder comes
    // from XDG_DATA_HOME, after the fixed system one.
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
    EXPECT_EQ(browser_display_name(BrowserKind::Chromium), "Chromium");
    EXPECT_EQ(browser_extensions_page(BrowserKind::Chromium), "chrome://extensions/");
}

}  // namespace
}  // namespace qvn
