// The Browser card's "Add to {}" steps and notice, driven without drawing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_window/app_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/settings/browser_setup.hpp"
#include "ui/settings/card_actions.hpp"

namespace qvn {
namespace {

// Steps that record what they were asked and fail where told.
struct ScriptedSteps {
    // Each optional failure, when set, makes its step return fail with that text; register and
    // start record their call first.
    std::filesystem::path exe;
    std::optional<std::string> exe_failure;
    std::optional<std::string> register_failure;
    std::optional<std::string> start_failure;
    bool clipboard_works = true;

    std::vector<std::string> registered;  // "data|exe"
    std::vector<std::vector<std::string>> started;  // program, then each argument
    std::vector<std::string> copied;

    // The callbacks capture this, so the ScriptedSteps must outlive any use of the returned steps.
    BrowserSetupSteps steps() {
        BrowserSetupSteps s;
        s.current_executable = [this]() -> Result<std::filesystem::path> {
            if (exe_failure) return fail(*exe_failure);
            return exe;
        };
        s.register_integration = [this](const std::filesystem::path& data, const std::filesystem::path& program) -> Result<std::string> {
            registered.push_back(data.string() + "|" + program.string());
            if (register_failure) return fail(*register_failure);
            return std::string("registered");
        };
        s.start_program = [this](const std::filesystem::path& program, const std::vector<std::string>& args) -> Result<void> {
            std::vector<std::string> call{program.string()};
            call.insert(call.end(), args.begin(), args.end());
            started.push_back(call);
            if (start_failure) return fail(*start_failure);
            return {};
        };
        // Every copy attempt is recorded, even one that reports failure through clipboard_works.
        s.copy_text = [this](const std::string& text) {
            copied.push_back(text);
            return clipboard_works;
        };
        return s;
    }
};

// Each constant pairs a browser kind with the executable path that becomes the first element of a
// recorded start.
const InstalledBrowser kFirefox{BrowserKind::Firefox, "/usr/bin/firefox"};
const InstalledBrowser kOpera{BrowserKind::Opera, "/usr/bin/opera"};
const InstalledBrowser kEdge{BrowserKind::Edge, "/opt/microsoft/msedge/microsoft-edge"};
const InstalledBrowser kChromium{BrowserKind::Chromium, "/usr/bin/chromium"};

// A folder counts as complete only with background.js beside manifest.json, as the candidate cases
// show.
void make_extension_folder(const std::filesystem::path& folder, bool with_background) {
    std::filesystem::create_directories(folder);
    test::write_file(folder / "manifest.json", "{}");
    if (with_background) test::write_file(folder / "background.js", "");
}

TEST(ExtensionFolder, TheFirstCompleteCandidateWinsElseTheDataFolder) {
    struct Case {
        const char* name;
        bool beside, beside_complete, two_up;
        const char* expected;  // relative to the temporary root
    };
    for (const Case& c : {
             // Candidates are checked in order: an extension folder beside the executable, then
             // one two levels above the executable's folder, each taken only when complete;
             // otherwise the data folder's browser-extension. Example: the beside folder lacks
             // background.js while root/extension is complete, so root/extension wins.
             Case{"complete beside the program", true, true, true, "install/bin/extension"},
             Case{"beside lacks background.js, two up complete", true, false, true, "extension"},
             Case{"beside lacks background.js, nothing else", true, false, false, "data/browser-extension"},
             Case{"none at all", false, false, false, "data/browser-extension"},
         }) {
        test::TempDir root;
        std::filesystem::create_directories(root / "install/bin");
        if (c.beside) make_extension_folder(root / "install/bin/extension", c.beside_complete);
        if (c.two_up) make_extension_folder(root / "extension", true);
        // The executable file itself need not exist; only the folders around its path are looked
        // at.
        EXPECT_EQ(choose_extension_folder(root / "install/bin/quorvane", root / "data"), root / c.expected) << c.name;
    }
    test::TempDir data;
    // A bare executable name with no folder falls back to the data folder.
    EXPECT_EQ(choose_extension_folder("quorvane", data.path()), data / "browser-extension") << "no folder";
}

struct BrowserSetup : ::testing::Test {
    // Each test gets fresh install and data folders, with the scripted executable inside
    // install/bin, where no extension folder exists yet.
    BrowserSetup() {
        std::filesystem::create_directories(install / "bin");
        scripted.exe = install / "bin" / "quorvane";
    }
    BrowserSetupOutcome add(const InstalledBrowser& browser) {
        return add_browser_integration(browser, data.path(), scripted.steps());
    }
    test::TempDir install;
    test::TempDir data;
    ScriptedSteps scripted;
};

TEST_F(BrowserSetup, SuccessStartsTheBrowserOnItsPageAndCopiesTheFolder) {
    struct Case {
        InstalledBrowser browser;
        const char* page;
        const char* title;
        bool firefox_text;
    };
    // Each browser kind gets its own extensions page and title; only the first case's notice text
    // starts with the debugging-page sentence.
    for (const Case& c : {Case{kFirefox, "about:debugging#/runtime/this-firefox", "Almost done in Firefox", true},
                          Case{kOpera, "opera://extensions/", "Almost done in Opera", false},
                          Case{kEdge, "edge://extensions/", "Almost done in Edge", false},
                          Case{kChromium, "chrome://extensions/", "Almost done in Chromium", false}}) {
        // started is cleared each pass so the check sees one start; registered is not, so its
        // first entry is checked once after the loop.
        scripted.started.clear();
        const BrowserSetupOutcome outcome = add(c.browser);
        const std::string folder = (data / "browser-extension").string();
        ASSERT_TRUE(outcome.notice.has_value()) << c.title;
        EXPECT_EQ(*outcome.notice, (BrowserSetupNotice{c.browser.kind, folder}));
        EXPECT_EQ(outcome.toast, "Folder path copied");
        EXPECT_EQ(browser_notice_title(outcome.notice->kind), c.title);
        EXPECT_EQ(browser_notice_text(outcome.notice->kind).starts_with("Firefox opened its debugging page."), c.firefox_text);
        // The browser is started with its page as the only argument.
        EXPECT_EQ(scripted.started, (std::vector<std::vector<std::string>>{{c.browser.exe_path.string(), c.page}}));
        EXPECT_EQ(scripted.copied.back(), folder);
        // The extension files land in the data folder because the install folder has none.
        EXPECT_TRUE(std::filesystem::exists(data / "browser-extension" / "background.js"));
    }
    EXPECT_EQ(scripted.registered.front(), data.path().string() + "|" + scripted.exe.string());
}

TEST_F(BrowserSetup, TheFirstFailureEndsTheStepsWithItsText) {
    struct Case {
        const char* name;
        std::optional<std::string> exe, reg, start;
        const char* toast;
        std::size_t registered, started;
        bool files_written;
    };
    for (const Case& c : {
             // Steps run in order: find the executable, register, write the extension files, start
             // the browser, copy the path. The counts show where each case stopped: no
             // registration without an executable, files written only when the failure came at
             // start, and a start failure adding its own "Couldn't open" prefix.
             Case{"no executable", "No such file or directory (os error 2)", {}, {}, "Couldn't set up Edge: No such file or directory (os error 2)", 0, 0, false},
             Case{"registration", {}, "Permission denied (os error 13)", {}, "Couldn't set up Edge: Permission denied (os error 13)", 1, 0, false},
             Case{"browser start", {}, {}, "No such file or directory", "Couldn't set up Edge: Couldn't open Edge: No such file or directory", 1, 1, true},
         }) {
        test::TempDir fresh_data;
        ScriptedSteps steps;
        steps.exe = scripted.exe;
        steps.exe_failure = c.exe;
        steps.register_failure = c.reg;
        steps.start_failure = c.start;
        // A fresh data folder per case keeps files from one case out of the next.
        const BrowserSetupOutcome outcome = add_browser_integration(kEdge, fresh_data.path(), steps.steps());
        // Any failure leaves no notice and puts the failing step's text after the browser name in
        // the toast.
        EXPECT_FALSE(outcome.notice.has_value()) << c.name;
        EXPECT_EQ(outcome.toast, c.toast) << c.name;
        EXPECT_EQ(steps.registered.size(), c.registered) << c.name;
        EXPECT_EQ(steps.started.size(), c.started) << c.name;
        EXPECT_TRUE(steps.copied.empty()) << c.name;
        // What ran before the failure stays done.
        EXPECT_EQ(std::filesystem::exists(fresh_data / "browser-extension" / "manifest.json"), c.files_written) << c.name;
    }
}

TEST_F(BrowserSetup, AnExtensionFolderThatCannotBeWrittenFailsWithTheSystemText) {
    // A plain file where the extension folder belongs makes writing fail before the browser
    // starts, with the system text in the toast.
    test::write_file(data / "browser-extension", "a file where the folder belongs");
    const BrowserSetupOutcome outcome = add(kOpera);
    EXPECT_FALSE(outcome.notice.has_value());
    EXPECT_TRUE(outcome.toast.starts_with("Couldn't set up Opera: ")) << outcome.toast;
    EXPECT_TRUE(outcome.toast.ends_with(")")) << outcome.toast;  // "... (os error N)"
    EXPECT_TRUE(scripted.started.empty());
}

TEST_F(BrowserSetup, AClipboardFailureStillShowsTheNotice) {
    // A failed copy still returns the notice so the path can be copied later; each retry reports
    // its own result.
    scripted.clipboard_works = false;
    const BrowserSetupOutcome outcome = add(kOpera);
    ASSERT_TRUE(outcome.notice.has_value());
    EXPECT_EQ(outcome.toast, "Couldn't copy the path. Use Copy Path Again");
    EXPECT_EQ(copy_notice_path_again(*outcome.notice, scripted.steps().copy_text), "Couldn't copy the path");
    scripted.clipboard_works = true;
    EXPECT_EQ(copy_notice_path_again(*outcome.notice, scripted.steps().copy_text), "Folder path copied");
}

TEST_F(BrowserSetup, AFoundInstallFolderIsBroughtUpToDateAndUsed) {
    // A complete folder beside the executable is chosen and its placeholder manifest is
    // overwritten; the notice reports the canonical path and the data folder stays untouched.
    make_extension_folder(install / "bin" / "extension", true);
    const BrowserSetupOutcome outcome = add(kOpera);
    ASSERT_TRUE(outcome.notice.has_value());
    EXPECT_EQ(outcome.notice->folder, std::filesystem::canonical(install / "bin" / "extension").string());
    EXPECT_NE(test::read_file(install / "bin" / "extension" / "manifest.json"), "{}");
    EXPECT_FALSE(std::filesystem::exists(data / "browser-extension"));
}

struct BrowserCardActions : ::testing::Test {
    BrowserCardActions() {
        std::filesystem::create_directories(install / "bin");
        scripted.exe = install / "bin" / "quorvane";
        // Replacing the app's services routes the card actions through the scripted steps, a fixed
        // clock and a recorded folder opener.
        fixture.app.settings_services.browser_setup = scripted.steps();
        fixture.app.settings_services.now = [this] { return fixture.now_value; };
        fixture.app.settings_services.open_folder = [this](const std::filesystem::path& folder) {
            opened.push_back(folder.string());
        };
    }
    test::TempDir install;
    ScriptedSteps scripted;
    test::AppFixture fixture;
    std::vector<std::string> opened;
};

TEST_F(BrowserCardActions, ASecondAddReplacesTheNoticeAndAFailureKeepsIt) {
    MainApp& app = fixture.app;
    // A success sets the notice; the next success replaces it and restamps the toast with the
    // advanced clock; a failure changes only the toast.
    add_to_browser(app, kFirefox);
    ASSERT_TRUE(app.browser_setup_notice.has_value());
    EXPECT_EQ(app.browser_setup_notice->kind, BrowserKind::Firefox);

    fixture.advance(std::chrono::seconds(1));
    add_to_browser(app, kOpera);
    ASSERT_TRUE(app.browser_setup_notice.has_value());
    EXPECT_EQ(app.browser_setup_notice->kind, BrowserKind::Opera);
    EXPECT_EQ(app.toast->shown_at, fixture.now_value);

    scripted.start_failure = "Permission denied";
    add_to_browser(app, kEdge);
    EXPECT_EQ(app.browser_setup_notice->kind, BrowserKind::Opera);
    EXPECT_EQ(app.toast->text, "Couldn't set up Edge: Couldn't open Edge: Permission denied");

    // The folder opened is that of the notice kept from the earlier success.
    show_notice_folder(app);
    EXPECT_EQ(opened, std::vector<std::string>{app.browser_setup_notice->folder});
    scripted.clipboard_works = false;
    copy_notice_path_again(app);
    EXPECT_EQ(app.toast->text, "Couldn't copy the path");
    dismiss_browser_notice(app);
    EXPECT_FALSE(app.browser_setup_notice.has_value());
}

TEST_F(BrowserCardActions, BrowsersAreDetectedOnceARun) {
    int detections = 0;
    fixture.app.settings_services.detect_browsers = [&] {
        ++detections;
        return BrowserDetection{{kOpera}, {}};
    };
    // detected_browsers keeps the first detection for the run, so the second replacement of
    // detect_browsers is never called.
    EXPECT_EQ(detected_browsers(fixture.app).installed, std::vector<InstalledBrowser>{kOpera});
    fixture.app.settings_services.detect_browsers = [&] {
        ++detections;
        return BrowserDetection{{kOpera, kFirefox}, {}};
    };
    EXPECT_EQ(detected_browsers(fixture.app).installed.size(), 1u);
    EXPECT_EQ(detections, 1);
}

TEST(SandboxedBrowsers, TheFooterLineNamesEachAndWhyItCannotConnect) {
    const SandboxedBrowser snap{BrowserKind::Chromium, BrowserSandbox::Snap, "/snap/bin/chromium"};
    const SandboxedBrowser flatpak{BrowserKind::Firefox, BrowserSandbox::Flatpak, "/var/lib/flatpak/exports/bin/x"};
    const SandboxedBrowser opera{BrowserKind::Opera, BrowserSandbox::Snap, "/snap/bin/opera"};
    struct Case {
        std::vector<SandboxedBrowser> found;
        const char* line;
    };
    for (const Case& c : {
             // Names are joined with commas and a final "and", with "was found" said only once;
             // one browser takes "its sandbox" and "it", several take "their" and "they", and an
             // empty list gives an empty line.
             Case{{}, ""},
             Case{{snap}, "Chromium was found as a Snap, which can't start the app outside its sandbox, so it can't be "
                          "connected."},
             Case{{snap, flatpak}, "Chromium was found as a Snap and Firefox as a Flatpak, which can't start the app "
                                   "outside their sandbox, so they can't be connected."},
             Case{{snap, flatpak, opera}, "Chromium was found as a Snap, Firefox as a Flatpak and Opera as a Snap, which "
                                          "can't start the app outside their sandbox, so they can't be connected."},
         }) {
        EXPECT_EQ(sandboxed_browsers_line(c.found), c.line);
    }
}

TEST_F(BrowserCardActions, ShowFolderOfAboutOpensTheDataFolder) {
    // The engine's data folder goes through the same open_folder hook as the notice folder.
    show_data_folder(fixture.app);
    EXPECT_EQ(opened, std::vector<std::string>{fixture.app.engine->data_dir.string()});
}

}  // namespace
}  // namespace qvn
