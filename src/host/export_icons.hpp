#pragma once
// The "--export-icons" role: writes the logo's PNG and ICO files into a folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qvn {

struct ExportedIcon {
    enum class Format { Png, Ico };
    std::string file_name;
    Format format;
    int size;  // pixels; unused for ICO files, which hold every icon size
    int variant;
};

// The exported files in the order they are written: the 1024 and 512 pixel PNG files of the
// light then the dark logo, the 16, 32, 48 and 128 pixel light PNG files, the light and the
// dark ICO file.
const std::vector<ExportedIcon>& exported_icons();

std::vector<std::uint8_t> encode_exported_icon(const ExportedIcon& icon);

// Creates `folder` (default: the relative folder "icons") with its parents and writes every
// exported icon, stopping at the first failure. Success prints nothing and returns 0; a
// failure prints the system's error text on standard error and returns 1.
int run_export_icons(std::optional<std::filesystem::path> folder);

// The role as the command line gives it: the folder is the argument after the first
// "--export-icons", when one follows.
int run_export_icons_role(std::span<const std::string> arguments);

}  // namespace qvn
