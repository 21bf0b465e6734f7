#pragma once
// The supported browsers that are installed for this user, found by their executables in the
// usual places: the absolute folders of PATH, /opt, /snap/bin and the Flatpak exports. Only a
// browser outside a Snap or Flatpak sandbox can start the native-messaging host, so a sandboxed
// one is reported apart and never counts as installed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "integration/browser_sandbox.hpp"

namespace qvn {

enum class BrowserKind : std::uint8_t {
    Chrome = 0,
    Edge = 1,
    Brave = 2,
    Vivaldi = 3,
    Opera = 4,
    Firefox = 5,
    Chromium = 6,
};

std::string_view browser_display_name(BrowserKind kind);
// The page that lists the browser's extensions.
std::string_view browser_extensions_page(BrowserKind kind);

struct InstalledBrowser {
    BrowserKind kind;
    std::filesystem::path exe_path;
    bool operator==(const InstalledBrowser&) const = default;
};

// The places searched, in order; tests point them into a temporary folder.
struct BrowserSearchRoots {
    std::vector<std::filesystem::path> path_folders;     // absolute PATH entries, in PATH order
    std::filesystem::path opt;                           // /opt
    std::filesystem::path snap_bin;                      // /snap/bin
    std::vector<std::filesystem::path> flatpak_exports;  // system-wide, then the user's exports/bin

    SandboxFolders sandbox_folders() const { return {snap_bin, flatpak_exports}; }
};

// A browser found only inside a sandbox.
struct SandboxedBrowser {
    BrowserKind kind;
    BrowserSandbox sandbox;
    std::filesystem::path exe_path;
    bool operator==(const SandboxedBrowser&) const = default;
};

struct BrowserDetection {
    std::vector<InstalledBrowser> installed;   // the browsers that can be connected
    std::vector<SandboxedBrowser> sandboxed;   // kinds found only as a Snap or Flatpak
    bool operator==(const BrowserDetection&) const = default;
};

// From $PATH (relative entries dropped), /opt, /snap/bin, /var/lib/flatpak and
// ${XDG_DATA_HOME:-~/.local/share}/flatpak.
BrowserSearchRoots browser_search_roots_from_environment();

// Every place where the kind's executable may be, base by base in the order of the roots.
std::vector<std::filesystem::path> browser_executable_candidates(BrowserKind kind, const BrowserSearchRoots& roots);

// The first candidate that is a file (a link counts by its target; a folder does not) outside
// every sandbox.
std::optional<std::filesystem::path> find_browser_executable(BrowserKind kind, const BrowserSearchRoots& roots);
std::optional<std::filesystem::path> find_browser_executable(BrowserKind kind);

// Chrome, Edge, Brave, Chromium, Firefox, Vivaldi, Opera (Chromium where the host registration
// lists it): each kind at most once, as installed when any of its candidates is outside a
// sandbox, else as sandboxed by its first sandboxed candidate.
BrowserDetection detect_browser_installs(const BrowserSearchRoots& roots);
BrowserDetection detect_browser_installs();

// The installed part of the detection.
std::vector<InstalledBrowser> detect_installed_browsers(const BrowserSearchRoots& roots);
std::vector<InstalledBrowser> detect_installed_browsers();

}  // namespace qvn
