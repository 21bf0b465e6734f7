#pragma once
// The browser extension that the program carries inside its executable, and its writer.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/result.hpp"

namespace qvn {

struct ExtensionFile {
    std::string relative_name;  // forward slashes, e.g. "icons/16.png"
    std::string bytes;
};

// The nine files in writing order: manifest.json, background.js, popup.html, popup.js,
// content.js, then the light logo as icons/16.png, 32, 48 and 128.
const std::vector<ExtensionFile>& extension_files();

// Writes every file below `folder`, creating folders as needed; a file that already holds the
// same bytes is left alone. Returns the folder's display form, or the first write error (files
// written before it stay).
Result<std::string, std::error_code> write_extension_files(const std::filesystem::path& folder);

// A path's display form: the long-path prefixes "\\?\UNC\" (as "\\") and "\\?\" are dropped.
std::string strip_verbatim_prefix(const std::filesystem::path& path);

}  // namespace qvn
