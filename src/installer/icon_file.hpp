#pragma once
// The icon file of the desktop entries: the logo as "app-<crc32>.png", whose name changes with
// the picture, so desktops never show a cached old icon.

#include <filesystem>
#include <string>

namespace qvn {

// "app-" + the CRC-32 of the bytes as eight lower-case hex digits + ".png".
std::string icon_file_name(const std::string& png);

// Writes the logo of the theme into `folder` after removing other files named "app-*.png" there.
// Returns the icon's path, also when it could not be written.
std::filesystem::path write_icon_file(const std::filesystem::path& folder, bool dark);

}  // namespace qvn
