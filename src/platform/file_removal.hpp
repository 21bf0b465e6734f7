#pragma once
// Deleting one file (never a folder).

#include <filesystem>
#include <system_error>

namespace qvn {

// Removes the file; returns the system's error, empty on success.
std::error_code remove_file(const std::filesystem::path& file);

}  // namespace qvn
