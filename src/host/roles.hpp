#pragma once
// Which role the executable plays, decided from its arguments and its own file name.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

namespace qvn {

enum class Role {
    NativeMessagingHost,  // started by a browser for the extension
    Uninstaller,
    Installer,
    ShowOrStart,          // no arguments: show a running instance, or start one
    ExportIcons,
    RegisterBrowser,
    DownloadManager,
};

// The first matching test decides: a browser's extension origin or our Firefox id, "--uninstall",
// "--install", an executable stem holding "setup" or "install" (skipped when `executable` is
// unknown), no arguments, "--export-icons", "--register-browser", else the download manager.
// `arguments` excludes the program's own path.
Role choose_role(std::span<const std::string> arguments, const std::optional<std::filesystem::path>& executable);

// True when some argument is exactly "--background".
bool has_background_flag(std::span<const std::string> arguments);

// The first argument that is an http:// or https:// address.
std::optional<std::string> address_argument(std::span<const std::string> arguments);

// What a starting download manager hands to a running instance: {"type":"add","url":..,"from":"cli"}
// with an address, otherwise {"type":"show"}.
nlohmann::json instance_message(const std::optional<std::string>& address);

}  // namespace qvn
