/*
 * Decides the executable's role from its arguments and its own file name, and builds the message
 * that a starting download manager sends to a running instance. choose_role tests in a fixed
 * order, so an extension origin wins over every flag. An installer-like file name also wins over
 * having no arguments.
 */
#include "host/roles.hpp"

#include <algorithm>
#include <cctype>

#include "integration/extension_ids.hpp"
#include "host/http_address.hpp"

namespace qvn {

namespace {

bool has_argument(std::span<const std::string> arguments, std::string_view wanted) {
    return std::ranges::any_of(arguments, [&](const std::string& argument) { return argument == wanted; });
}

bool names_browser_extension(const std::string& argument) {
    // Either a Chromium-style extension origin or the Firefox add-on id alone marks the
    // native-messaging host.
    return argument.starts_with(chrome_extension_origin_prefix) || argument == FIREFOX_ADDON_ID;
}

bool names_an_installer(const std::filesystem::path& executable) {
    std::string stem = executable.filename().stem().string();
    // Each byte goes through unsigned char so that tolower gets a valid value. Example:
    // "QuorvaneInstaller.exe" gives the stem "quorvaneinstaller", which holds "install".
    std::ranges::transform(stem, stem.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return stem.find("setup") != std::string::npos || stem.find("install") != std::string::npos;
}

}  // namespace

Role choose_role(std::span<const std::string> arguments, const std::optional<std::filesystem::path>& executable) {
    if (std::ranges::any_of(arguments, names_browser_extension)) return Role::NativeMessagingHost;
    if (has_argument(arguments, "--uninstall")) return Role::Uninstaller;
    if (has_argument(arguments, "--install")) return Role::Installer;
    if (executable && names_an_installer(*executable)) return Role::Installer;
    // Only reached when no extension is named and the file name is ordinary, so a file named like
    // an installer still installs when run with no arguments.
    if (arguments.empty()) return Role::ShowOrStart;
    if (has_argument(arguments, "--export-icons")) return Role::ExportIcons;
    if (has_argument(arguments, "--register-browser")) return Role::RegisterBrowser;
    // Any other arguments lead here, including a bare address or only "--background".
    return Role::DownloadManager;
}

bool has_background_flag(std::span<const std::string> arguments) { return has_argument(arguments, "--background"); }

std::optional<std::string> address_argument(std::span<const std::string> arguments) {
    // The first address wins; any later ones are ignored.
    auto found = std::ranges::find_if(arguments, [](const std::string& argument) { return is_http_address(argument); });
    if (found == arguments.end()) return std::nullopt;
    return *found;
}

nlohmann::json instance_message(const std::optional<std::string>& address) {
    if (!address) return {{"type", "show"}};
    return {{"type", "add"}, {"url", *address}, {"from", "cli"}};
}

}  // namespace qvn
