#pragma once
// The Browser card's "Add to {}" click without any drawing: register the native-messaging host,
// write the extension folder, start the browser on its extensions page, put the folder on the
// clipboard and say what the user still has to do. Everything outside the window comes in as steps
// that tests replace.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "integration/browser_detection.hpp"
#include "platform/result.hpp"

namespace qvn {

// The panel under the browser rows after a successful "Add to {}".
struct BrowserSetupNotice {
    BrowserKind kind = BrowserKind::Chrome;
    std::string folder;  // the display form of the extension folder that went to the clipboard
    bool operator==(const BrowserSetupNotice&) const = default;
};

struct BrowserSetupSteps {
    // The running executable; the failure is the system's text.
    std::function<Result<std::filesystem::path>()> current_executable;
    // `register_browser_integration` with the data folder and the executable.
    std::function<Result<std::string>(const std::filesystem::path& data_dir, const std::filesystem::path& exe)>
        register_integration;
    // Starts a program detached, with its arguments as argv entries (never through a shell).
    std::function<Result<void>(const std::filesystem::path& program, const std::vector<std::string>& arguments)>
        start_program;
    // `copy_text_to_clipboard`: true when the text is on the clipboard.
    std::function<bool(const std::string& text)> copy_text;
};

// The running executable, read from /proc/self/exe.
Result<std::filesystem::path> running_executable_path();

// The extension folder for an executable: "extension" beside it, else "../../extension" from its
// folder, the first that holds both manifest.json and background.js, canonical when it can be;
// otherwise "browser-extension" in the data folder.
std::filesystem::path choose_extension_folder(const std::filesystem::path& exe, const std::filesystem::path& data_dir);

struct BrowserSetupOutcome {
    std::optional<BrowserSetupNotice> notice;  // present after a successful set-up
    std::string toast;
};

// Runs the steps in order; the first failure ends them with "Couldn't set up {}: {}" and no
// notice (what was done before it stays done). A clipboard failure still gives the notice.
BrowserSetupOutcome add_browser_integration(const InstalledBrowser& browser, const std::filesystem::path& data_dir,
                                            const BrowserSetupSteps& steps);

// "Copy Path Again": the toast text.
std::string copy_notice_path_again(const BrowserSetupNotice& notice, const std::function<bool(const std::string&)>& copy_text);

// "Almost done in {}".
std::string browser_notice_title(BrowserKind kind);
// Firefox's steps, or the steps of every other browser.
std::string_view browser_notice_text(BrowserKind kind);
// "Add to {}".
std::string add_to_browser_label(BrowserKind kind);

// The footer's line for browsers found only inside a sandbox: which and why they cannot be
// connected; empty when there are none.
std::string sandboxed_browsers_line(const std::vector<SandboxedBrowser>& browsers);

inline constexpr std::string_view kNoBrowserFound =
    "No supported browser found (Chrome, Edge, Brave, Chromium, Firefox, Vivaldi, Opera).";
inline constexpr std::string_view kBrowserCardFooter =
    "The app connects itself to every browser and opens the right page. Browsers only install extensions without "
    "any click when they come from their store (Chrome Web Store, Edge Add-ons, Firefox Add-ons), so the browser "
    "asks for one confirmation here.";
inline constexpr std::string_view kFolderPathCopied = "Folder path copied";
inline constexpr std::string_view kCopyFailedUseAgain = "Couldn't copy the path. Use Copy Path Again";
inline constexpr std::string_view kCopyFailed = "Couldn't copy the path";

}  // namespace qvn
