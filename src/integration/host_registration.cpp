/*
 * Registers the program as a native-messaging host. Both manifest texts are built once and written
 * into the data folder. Then a copy goes into each browser's per-user host folder. Those folders
 * come from a fixed table resolved against the home and config roots. The roots are read from the
 * environment unless the caller passes its own. Each step stops the call at its first failure and
 * turns the system error into text. Nothing already written is removed.
 */
#include "integration/host_registration.hpp"

#include <array>
#include <system_error>

#include "integration/extension_ids.hpp"
#include "integration/file_bytes.hpp"
#include "model/text/utf8.hpp"
#include "platform/env_var.hpp"
#include "platform/files/user_dirs.hpp"
#include "platform/system_error.hpp"

namespace qvn {

const char* const kBrowserIntegrationDone =
    "Browser integration is set up for Chrome, Edge, Brave, Vivaldi, Opera and Firefox.";

namespace {

// One row per browser: its host folder relative to one of the two roots, and which manifest text
// goes there.
struct BrowserHostFolder {
    bool under_config;         // below the config home, else below the home folder
    const char* folder;
    HostManifestKind kind;
};

// Row order is the registration order. The last row is the only one below the home folder and the
// only Firefox-kind row.
constexpr std::array<BrowserHostFolder, 7> kHostFolders = {{
    {true, "google-chrome/NativeMessagingHosts", HostManifestKind::Chromium},
    {true, "microsoft-edge/NativeMessagingHosts", HostManifestKind::Chromium},
    {true, "BraveSoftware/Brave-Browser/NativeMessagingHosts", HostManifestKind::Chromium},
    {true, "chromium/NativeMessagingHosts", HostManifestKind::Chromium},
    {true, "vivaldi/NativeMessagingHosts", HostManifestKind::Chromium},
    {true, "opera/NativeMessagingHosts", HostManifestKind::Chromium},
    {false, ".mozilla/native-messaging-hosts", HostManifestKind::Firefox},
}};

// The error code becomes message text, so every failure in this file reaches the caller as a
// string.
Result<void> write_manifest(const std::filesystem::path& file, const std::string& text) {
    if (const auto error = write_file_bytes(file, text)) return fail(os_error_text(error));
    return {};
}

// create_directories makes every missing parent and reports no error when the folder already
// exists. Its error-code overload turns a failure into a Result instead of an exception.
Result<void> create_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail(os_error_text(error));
    return {};
}

}  // namespace

BrowserConfigRoots browser_config_roots_from_environment() {
    BrowserConfigRoots roots;
    // With no home folder the path stays empty and every root turns relative. For example,
    // config_home becomes ".config", resolved against the working directory.
    roots.home = home_folder().value_or(std::filesystem::path());
    const auto config = environment_variable("XDG_CONFIG_HOME");
    // A relative $XDG_CONFIG_HOME is treated like an unset one. For example, "cfg" yields
    // <home>/.config.
    if (config && std::filesystem::path(*config).is_absolute()) {
        roots.config_home = *config;
    } else {
        roots.config_home = roots.home / ".config";
    }
    return roots;
}

std::vector<HostManifestCopy> host_manifest_copies(const BrowserConfigRoots& roots) {
    std::vector<HostManifestCopy> copies;
    // Every copy shares one file name: the host name plus ".json".
    const std::string file_name = std::string(NATIVE_HOST_NAME) + ".json";
    for (const auto& entry : kHostFolders) {
        const auto& base = entry.under_config ? roots.config_home : roots.home;
        copies.push_back({base / entry.folder / file_name, entry.kind});
    }
    return copies;
}

Result<std::string> register_browser_integration(const std::filesystem::path& data_dir,
                                                 const std::filesystem::path& exe,
                                                 const BrowserConfigRoots& roots) {
    // exe.string() gives the path's native bytes unchanged, so a path that is not UTF-8 is caught
    // here, before it could be placed in JSON.
    const std::string executable = exe.string();
    if (!utf8::is_valid(executable)) {
        return fail("The program's path is not valid UTF-8, so no browser can be told where it is.");
    }
    // Each text is built once and shared by the data-folder manifest and every copy of its kind.
    const std::string chromium = build_host_manifest(HostManifestKind::Chromium, executable);
    const std::string firefox = build_host_manifest(HostManifestKind::Firefox, executable);

    const auto manifests = data_dir / "native-messaging";
    // The data-folder pair comes first; if it fails, no browser folder is touched.
    if (auto made = create_folder(manifests); !made) return fail(made.error());
    for (const auto kind : {HostManifestKind::Chromium, HostManifestKind::Firefox}) {
        const auto& text = kind == HostManifestKind::Chromium ? chromium : firefox;
        if (auto written = write_manifest(manifests / host_manifest_file_name(kind), text); !written) {
            return fail(written.error());
        }
    }
    // The copies are written strictly in table order. A failure at the Brave folder leaves the
    // Chrome and Edge copies in place and skips the remaining four.
    for (const auto& copy : host_manifest_copies(roots)) {
        // The browser's host folder is created with its parents even when that browser is not
        // installed.
        if (auto made = create_folder(copy.file.parent_path()); !made) return fail(made.error());
        const auto& text = copy.kind == HostManifestKind::Chromium ? chromium : firefox;
        if (auto written = write_manifest(copy.file, text); !written) return fail(written.error());
    }
    return std::string(kBrowserIntegrationDone);
}

Result<std::string> register_browser_integration(const std::filesystem::path& data_dir,
                                                 const std::filesystem::path& exe) {
    // The roots are read again from the environment on each call.
    return register_browser_integration(data_dir, exe, browser_config_roots_from_environment());
}

}  // namespace qvn
