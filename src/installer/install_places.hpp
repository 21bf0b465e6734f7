#pragma once
// Where an install puts things for this user. Built from the environment for the real program;
// tests point every place into a temporary folder.

#include <filesystem>
#include <optional>

#include "integration/host_registration.hpp"

namespace qvn {

inline constexpr const char* kInstalledExecutableName = "quorvane";
inline constexpr const char* kDesktopEntryName = "quorvane.desktop";
inline constexpr const char* kExtensionFolderName = "extension";
inline constexpr const char* kInstallRecordName = "install-record.json";

struct InstallPlaces {
    std::filesystem::path default_install_dir;  // ~/.local/lib/quorvane; empty without a home folder
    std::optional<std::filesystem::path> applications_dir;  // $XDG_DATA_HOME/applications
    std::optional<std::filesystem::path> desktop_dir;       // XDG_DESKTOP_DIR, else ~/Desktop
    std::filesystem::path data_dir;                         // the program's data folder
    BrowserConfigRoots browser_roots;
};

InstallPlaces install_places_from_environment();

}  // namespace qvn
