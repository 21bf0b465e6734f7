#pragma once
// Registers the program as the native-messaging host of six Chromium-family browsers and Firefox:
// the two manifests in the data folder's "native-messaging" folder, and a copy named after the
// host in each browser's per-user folder for native-messaging hosts.

#include <filesystem>
#include <string>
#include <vector>

#include "integration/host_manifest.hpp"
#include "platform/result.hpp"

namespace qvn {

// Where the browsers of this user look for their hosts.
struct BrowserConfigRoots {
    std::filesystem::path home;         // ~/.mozilla lies below it
    std::filesystem::path config_home;  // $XDG_CONFIG_HOME, else ~/.config
};

// From $HOME (or the account's home folder) and $XDG_CONFIG_HOME (only when absolute).
BrowserConfigRoots browser_config_roots_from_environment();

struct HostManifestCopy {
    std::filesystem::path file;  // <browser folder>/<host name>.json
    HostManifestKind kind;
};

// The seven copies in registration order: Chrome, Edge, Brave, Chromium, Vivaldi, Opera, Firefox.
std::vector<HostManifestCopy> host_manifest_copies(const BrowserConfigRoots& roots);

// "Browser integration is set up for Chrome, Edge, Brave, Vivaldi, Opera and Firefox."
extern const char* const kBrowserIntegrationDone;

// Writes both manifests (the folder and its parents created as needed), then every copy in order.
// The first failure ends the call with "<system message> (os error N)"; what was written stays.
// An executable path that is not valid UTF-8 cannot be named in a manifest and is refused.
Result<std::string> register_browser_integration(const std::filesystem::path& data_dir,
                                                 const std::filesystem::path& exe,
                                                 const BrowserConfigRoots& roots);
Result<std::string> register_browser_integration(const std::filesystem::path& data_dir,
                                                 const std::filesystem::path& exe);

}  // namespace qvn
