/*
 * Finds the supported browsers by probing fixed executable names under each search root. A
 * per-kind traits table lists the names for each kind of root; browser_executable_candidates
 * expands them over the roots in order, and find_kind walks those candidates, keeping the first
 * regular file outside a sandbox, or else the first sandboxed one. detect_browser_installs runs
 * that search for each kind in kDetectionOrder and sorts the results into installed and sandboxed
 * lists. The overloads without roots rebuild the roots from the environment on every call.
 */
#include "integration/browser_detection.hpp"

#include <array>
#include <initializer_list>
#include <string>

#include "platform/processes/program_path.hpp"
#include "platform/env_var.hpp"
#include "platform/files/user_dirs.hpp"

namespace qvn {
namespace {

// One kind's fixed data; each name list is joined to the matching root, and an empty list adds no
// candidates from that root.
struct BrowserTraits {
    BrowserKind kind;
    std::string_view display_name;
    std::string_view extensions_page;
    std::initializer_list<std::string_view> path_names;    // in PATH folders
    std::initializer_list<std::string_view> opt_paths;     // below /opt
    std::initializer_list<std::string_view> snap_names;    // in /snap/bin
    std::initializer_list<std::string_view> flatpak_ids;   // in a Flatpak exports/bin folder
};

// Indexed by the kind's value.
const std::array<BrowserTraits, 7>& browser_traits() {
    // The entries must stay in the enum's value order because traits_of indexes by value: Firefox
    // is 5, so it must be the sixth entry.
    static const std::array<BrowserTraits, 7> traits = {{
        {BrowserKind::Chrome, "Chrome", "chrome://extensions/", {"google-chrome", "google-chrome-stable"},
         {"google/chrome/chrome"}, {}, {"com.google.Chrome"}},
        {BrowserKind::Edge, "Edge", "edge://extensions/", {"microsoft-edge", "microsoft-edge-stable"},
         {"microsoft/msedge/msedge"}, {}, {"com.microsoft.Edge"}},
        {BrowserKind::Brave, "Brave", "brave://extensions/", {"brave-browser", "brave"},
         {"brave.com/brave/brave"}, {"brave"}, {"com.brave.Browser"}},
        {BrowserKind::Vivaldi, "Vivaldi", "vivaldi://extensions/", {"vivaldi", "vivaldi-stable"},
         {"vivaldi/vivaldi"}, {"vivaldi"}, {"com.vivaldi.Vivaldi"}},
        {BrowserKind::Opera, "Opera", "opera://extensions/", {"opera"}, {"opera/opera"}, {"opera"},
         {"com.opera.Opera"}},
        {BrowserKind::Firefox, "Firefox", "about:debugging#/runtime/this-firefox", {"firefox", "firefox-esr"},
         {"firefox/firefox"}, {"firefox"}, {"org.mozilla.firefox"}},
        {BrowserKind::Chromium, "Chromium", "chrome://extensions/", {"chromium", "chromium-browser"}, {}, {"chromium"},
         {"org.chromium.Chromium"}},
    }};
    return traits;
}

// The kind's numeric value is the index into the traits table.
const BrowserTraits& traits_of(BrowserKind kind) { return browser_traits()[static_cast<std::size_t>(kind)]; }

bool is_file(const std::filesystem::path& candidate) {
    std::error_code error;
    // is_regular_file follows links, so a link to a browser counts, while a folder, a broken link
    // or a failed check counts as no file.
    return std::filesystem::is_regular_file(candidate, error);
}

void append_each(std::vector<std::filesystem::path>& out, const std::filesystem::path& base,
                 std::initializer_list<std::string_view> names) {
    // An unset root adds nothing, rather than names that would resolve against the working folder.
    if (base.empty()) return;
    for (const auto name : names) out.push_back(base / name);
}

// Chromium stands where the host registration lists it, after Brave.
constexpr std::array<BrowserKind, 7> kDetectionOrder = {BrowserKind::Chrome,  BrowserKind::Edge,
                                                        BrowserKind::Brave,   BrowserKind::Chromium,
                                                        BrowserKind::Firefox, BrowserKind::Vivaldi,
                                                        BrowserKind::Opera};

struct KindFind {
    std::optional<std::filesystem::path> installed;  // the first candidate outside a sandbox
    std::optional<SandboxedBrowser> sandboxed;       // the first sandboxed one
};

KindFind find_kind(BrowserKind kind, const BrowserSearchRoots& roots);

}  // namespace

std::string_view browser_display_name(BrowserKind kind) { return traits_of(kind).display_name; }
std::string_view browser_extensions_page(BrowserKind kind) { return traits_of(kind).extensions_page; }

BrowserSearchRoots browser_search_roots_from_environment() {
    BrowserSearchRoots roots;
    // Relative PATH entries are dropped here, so a candidate never depends on the working folder.
    roots.path_folders = absolute_path_folders();
    roots.opt = "/opt";
    roots.snap_bin = "/snap/bin";
    roots.flatpak_exports.push_back("/var/lib/flatpak/exports/bin");
    const auto data_home = environment_variable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of the home default; with no home folder only
    // the system-wide export is searched.
    if (data_home && std::filesystem::path(*data_home).is_absolute()) {
        roots.flatpak_exports.push_back(std::filesystem::path(*data_home) / "flatpak/exports/bin");
    } else if (const auto home = home_folder()) {
        roots.flatpak_exports.push_back(*home / ".local/share/flatpak/exports/bin");
    }
    return roots;
}

std::vector<std::filesystem::path> browser_executable_candidates(BrowserKind kind, const BrowserSearchRoots& roots) {
    const auto& traits = traits_of(kind);
    std::vector<std::filesystem::path> candidates;
    // PATH folders come first, in PATH order: a kind with two PATH names and a PATH of two folders
    // gives four candidates before its /opt one.
    for (const auto& folder : roots.path_folders) append_each(candidates, folder, traits.path_names);
    append_each(candidates, roots.opt, traits.opt_paths);
    append_each(candidates, roots.snap_bin, traits.snap_names);
    for (const auto& folder : roots.flatpak_exports) append_each(candidates, folder, traits.flatpak_ids);
    return candidates;
}

namespace {

KindFind find_kind(BrowserKind kind, const BrowserSearchRoots& roots) {
    // Built once per kind and shared by every candidate check.
    const SandboxFolders sandboxes = roots.sandbox_folders();
    KindFind found;
    for (auto& candidate : browser_executable_candidates(kind, roots)) {
        // The first file outside a sandbox ends the search; a sandboxed file is remembered but the
        // search goes on, since a later unsandboxed copy makes the kind installed.
        if (!is_file(candidate)) continue;
        const BrowserSandbox sandbox = browser_sandbox_of(candidate, sandboxes);
        if (sandbox == BrowserSandbox::None) {
            found.installed = std::move(candidate);
            break;
        }
        // Only the first sandboxed candidate is kept.
        if (!found.sandboxed) found.sandboxed = SandboxedBrowser{kind, sandbox, candidate};
    }
    return found;
}

}  // namespace

std::optional<std::filesystem::path> find_browser_executable(BrowserKind kind, const BrowserSearchRoots& roots) {
    return find_kind(kind, roots).installed;
}

std::optional<std::filesystem::path> find_browser_executable(BrowserKind kind) {
    return find_browser_executable(kind, browser_search_roots_from_environment());
}

BrowserDetection detect_browser_installs(const BrowserSearchRoots& roots) {
    BrowserDetection found;
    for (const auto kind : kDetectionOrder) {
        // Each kind adds at most one entry, to one of the two lists, so the lists follow
        // kDetectionOrder.
        KindFind kind_found = find_kind(kind, roots);
        if (kind_found.installed) {
            found.installed.push_back({kind, std::move(*kind_found.installed)});
        } else if (kind_found.sandboxed) {
            found.sandboxed.push_back(std::move(*kind_found.sandboxed));
        }
    }
    return found;
}

BrowserDetection detect_browser_installs() { return detect_browser_installs(browser_search_roots_from_environment()); }

std::vector<InstalledBrowser> detect_installed_browsers(const BrowserSearchRoots& roots) {
    return detect_browser_installs(roots).installed;
}

std::vector<InstalledBrowser> detect_installed_browsers() {
    return detect_installed_browsers(browser_search_roots_from_environment());
}

}  // namespace qvn
