#pragma once
// The install record in the install folder: the ten values of an uninstall entry, and the names
// the install made there, which are all the uninstaller may remove from that folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace qvn {

struct InstallRecord {
    std::string display_icon;      // the icon file
    std::string install_location;  // the install folder
    std::string executable;        // builds UninstallString and QuietUninstallString
    std::uint32_t estimated_size_kib = 0;
    std::vector<std::string> installed_names;  // entries of the install folder made by the install
};

// "EstimatedSize": the file size in KiB, the remainder dropped; 0 when it cannot be read.
std::uint32_t estimated_size_kib(const std::filesystem::path& executable);

// The record as JSON text with DisplayName, DisplayVersion, Publisher, DisplayIcon,
// InstallLocation, UninstallString, QuietUninstallString, NoModify, NoRepair, EstimatedSize and
// InstalledNames, in that order.
std::string install_record_text(const InstallRecord& record);

// Reads a record written by install_record_text; nothing when it is missing or not one.
std::optional<InstallRecord> read_install_record(const std::filesystem::path& file);

}  // namespace qvn
