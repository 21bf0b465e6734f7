/*
 * Sets up the browser extension and builds the texts shown about it. add_browser_integration runs
 * its steps in a fixed order and stops at the first failure with a message naming the browser. It
 * finds the running executable, registers the integration, writes the extension files, starts the
 * browser on its extensions page, then copies the folder path. The steps come from
 * BrowserSetupSteps, and the returned notice keeps the folder so it can be copied again.
 */
#include "ui/settings/browser_setup.hpp"

#include <fmt/format.h>

#include <system_error>

#include "integration/extension_files.hpp"
#include "platform/system_error.hpp"

namespace qvn {

namespace {

constexpr std::string_view kFirefoxNotice =
    "Firefox opened its debugging page. Click \u201cLoad Temporary Add-on\u2026\u201d, open the folder (its path is on "
    "your clipboard) and choose manifest.json. Until the extension is published on Firefox Add-ons, Firefox removes "
    "it when Firefox restarts.";
constexpr std::string_view kChromiumNotice =
    "The extensions page is open. Turn on \u201cDeveloper mode\u201d, click \u201cLoad unpacked\u201d and paste the "
    "folder path (it is on your clipboard). That is the only step the browser requires.";

// Both files must exist; an error while checking counts as absent.
bool holds_extension(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::exists(folder / "manifest.json", error) &&
           std::filesystem::exists(folder / "background.js", error);
}

}  // namespace

Result<std::filesystem::path> running_executable_path() {
    std::error_code error;
    // On Linux, /proc/self/exe links to the running program's file.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return fail(os_error_text(error));
    return path;
}

// Prefers an extension folder beside the executable, then one two levels up. It returns that
// folder in canonical form when possible and as found otherwise, and falls back to the data
// directory's folder.
std::filesystem::path choose_extension_folder(const std::filesystem::path& exe, const std::filesystem::path& data_dir) {
    const std::filesystem::path exe_folder = exe.parent_path();
    if (!exe_folder.empty()) {
        for (const std::filesystem::path& candidate : {exe_folder / "extension", exe_folder / ".." / ".." / "extension"}) {
            if (!holds_extension(candidate)) continue;
            std::error_code error;
            std::filesystem::path canonical = std::filesystem::canonical(candidate, error);
            return error ? candidate : canonical;
        }
    }
    return data_dir / "browser-extension";
}

BrowserSetupOutcome add_browser_integration(const InstalledBrowser& browser, const std::filesystem::path& data_dir,
                                            const BrowserSetupSteps& steps) {
    const std::string_view name = browser_display_name(browser.kind);
    const auto failed = [&](std::string_view why) {
        return BrowserSetupOutcome{std::nullopt, fmt::format("Couldn't set up {}: {}", name, why)};
    };

    Result<std::filesystem::path> exe = steps.current_executable();
    if (!exe) return failed(exe.error());
    if (Result<std::string> registered = steps.register_integration(data_dir, *exe); !registered) {
        return failed(registered.error());
    }
    Result<std::string, std::error_code> written = write_extension_files(choose_extension_folder(*exe, data_dir));
    if (!written) return failed(os_error_text(written.error()));
    // The folder that write_extension_files returns is what the notice shows and the clipboard
    // receives.
    const std::string folder = std::move(*written);

    // The extensions page is the browser's one argument, passed as it is.
    if (Result<void> started = steps.start_program(browser.exe_path, {std::string(browser_extensions_page(browser.kind))});
        !started) {
        return failed(fmt::format("Couldn't open {}: {}", name, started.error()));
    }

    // A failed copy still returns the notice; only the message changes, to kCopyFailedUseAgain.
    const bool copied = steps.copy_text(folder);
    return BrowserSetupOutcome{BrowserSetupNotice{browser.kind, folder},
                               std::string(copied ? kFolderPathCopied : kCopyFailedUseAgain)};
}

std::string copy_notice_path_again(const BrowserSetupNotice& notice, const std::function<bool(const std::string&)>& copy_text) {
    return std::string(copy_text(notice.folder) ? kFolderPathCopied : kCopyFailed);
}

std::string browser_notice_title(BrowserKind kind) { return fmt::format("Almost done in {}", browser_display_name(kind)); }

std::string_view browser_notice_text(BrowserKind kind) {
    return kind == BrowserKind::Firefox ? kFirefoxNotice : kChromiumNotice;
}

std::string add_to_browser_label(BrowserKind kind) { return fmt::format("Add to {}", browser_display_name(kind)); }

// Example: three browsers A, B and C give "A was found as a s1, B as a s2 and C as a s3", followed
// by "their" and "they". One browser gives "its" and "it", and none gives an empty line.
std::string sandboxed_browsers_line(const std::vector<SandboxedBrowser>& browsers) {
    if (browsers.empty()) return {};
    std::string found;
    for (std::size_t i = 0; i < browsers.size(); ++i) {
        if (i > 0) found += i + 1 == browsers.size() ? " and " : ", ";
        found += fmt::format("{}{} as a {}", browser_display_name(browsers[i].kind), i == 0 ? " was found" : "",
                             browser_sandbox_name(browsers[i].sandbox));
    }
    const bool one = browsers.size() == 1;
    return fmt::format("{}, which can't start the app outside {} sandbox, so {} can't be connected.", found,
                       one ? "its" : "their", one ? "it" : "they");
}

}  // namespace qvn
