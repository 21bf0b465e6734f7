/*
 * Decides whether a browser executable is sandboxed by following its chain of links, checking the
 * folder of each step against the sandbox folders. When the chain ends outside them, the final
 * file's start is read for a script that hands over to snap or flatpak. All folder comparisons are
 * lexical; nothing is resolved through the file system except the links themselves.
 */
#include "integration/browser_sandbox.hpp"

#include <fstream>
#include <string>
#include <system_error>

namespace qvn {
namespace {

// The loop makes at most 41 folder checks, one more than the number of links followed.
constexpr int kMostLinks = 40;            // as the kernel's limit on a chain of links
constexpr std::size_t kScriptHead = 16384;  // launchers are short; a real browser is no script

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.empty() || b.empty()) return false;
    // Appending "" gives both paths a trailing separator, so "/snap/bin" and "/snap/bin/" compare
    // equal after normalization.
    return (a / "").lexically_normal() == (b / "").lexically_normal();
}

BrowserSandbox sandbox_of_folder(const std::filesystem::path& folder, const SandboxFolders& folders) {
    if (same_folder(folder, folders.snap_bin)) return BrowserSandbox::Snap;
    for (const auto& exports : folders.flatpak_exports) {
        if (same_folder(folder, exports)) return BrowserSandbox::Flatpak;
    }
    return BrowserSandbox::None;
}

// The start of a script; empty for a binary or a file that cannot be read.
std::string script_head(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads at most 16384 bytes; gcount trims the buffer to what was actually read, and a file
    // that could not be opened yields nothing.
    std::string head(kScriptHead, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.starts_with("#!") ? head : std::string();
}

BrowserSandbox sandbox_of_launcher(const std::filesystem::path& file) {
    const std::string head = script_head(file);
    // Either a /snap/bin/ path or a "snap run" call in the script marks it as a Snap launcher.
    if (head.find("/snap/bin/") != std::string::npos || head.find("snap run") != std::string::npos) {
        return BrowserSandbox::Snap;
    }
    if (head.find("flatpak run") != std::string::npos) return BrowserSandbox::Flatpak;
    return BrowserSandbox::None;
}

}  // namespace

std::string_view browser_sandbox_name(BrowserSandbox sandbox) {
    switch (sandbox) {
        case BrowserSandbox::Snap: return "Snap";
        case BrowserSandbox::Flatpak: return "Flatpak";
        case BrowserSandbox::None: break;
    }
    return "";
}

BrowserSandbox browser_sandbox_of(const std::filesystem::path& executable, const SandboxFolders& folders) {
    std::filesystem::path step = executable.lexically_normal();
    for (int links = 0; links <= kMostLinks; ++links) {
        if (const auto sandbox = sandbox_of_folder(step.parent_path(), folders); sandbox != BrowserSandbox::None) {
            return sandbox;
        }
        std::error_code error;
        // A step that is not a link, or cannot be examined, ends the chain; the file reached is
        // then checked as a launcher.
        if (!std::filesystem::is_symlink(step, error)) break;
        const std::filesystem::path target = std::filesystem::read_symlink(step, error);
        if (error) break;
        // A relative target is taken from the link's own folder: /usr/bin/b linking to ../lib/b/b
        // becomes /usr/lib/b/b.
        step = (target.is_absolute() ? target : step.parent_path() / target).lexically_normal();
    }
    return sandbox_of_launcher(step);
}

}  // namespace qvn
