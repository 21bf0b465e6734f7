#pragma once
// Whether a browser executable runs inside a Snap or Flatpak sandbox. A sandboxed browser cannot
// start a native-messaging host outside its sandbox, so it can never reach the program.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace qvn {

enum class BrowserSandbox : std::uint8_t { None, Snap, Flatpak };

// "Snap" or "Flatpak" ("" for none).
std::string_view browser_sandbox_name(BrowserSandbox sandbox);

// The folders whose programs are sandboxed launchers: /snap/bin and the Flatpak exports.
struct SandboxFolders {
    std::filesystem::path snap_bin;
    std::vector<std::filesystem::path> flatpak_exports;
};

// Sandboxed when the executable, or a link on the way to its target, lies in one of the sandbox
// folders, or when it is a script that hands over to `snap` or `flatpak run` (the launchers that
// distributions put in /usr/bin for a browser they ship as a Snap).
BrowserSandbox browser_sandbox_of(const std::filesystem::path& executable, const SandboxFolders& folders);

}  // namespace qvn
