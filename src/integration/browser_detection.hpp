#pragma once
// The supported browsers that are installed for this user, found by their executables in the
// usual places: the absolute folders of PATH, /opt, /snap/bin and the Flatpak exports.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace qvn {

enum class BrowserKind : std::uint8_t { Chrome = 0, Edge = 1, Brave = 2, Vivaldi = 3, Opera = 4, Firefox = 5 };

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
};

// From $PATH (relative entries dropped), /opt, /snap/bin, /var/lib/flatpak and
// ${XDG_DATA_HOME:-~/.local/share}/flatpak.
BrowserSearchRoots browser_search_roots_from_environment();

// Every place where the kind's executable may be, base by base in the order of the roots.
std::vector<std::filesystem::path> browser_executable_candidates(BrowserKind kind, const BrowserSearchRoots& roots);

// The first candidate that is a file (a link counts by its target; a folder does not).
std::optional<std::filesystem::path> find_browser_executable(BrowserKind kind, const BrowserSearchRoots& roots);
std::optional<std::filesystem::path> find_browser_executable(BrowserKind kind);

// Chrome, Edge, Brave, Firefox, Vivaldi, Opera: each one found, at most once.
std::vector<InstalledBrowser> detect_installed_browsers(const BrowserSearchRoots& roots);
std::vector<InstalledBrowser> detect_installed_browsers();

}  // namespace qvn
