#pragma once
// Whole files written in place, with the system's error code on failure, and compared without a
// write.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace qvn {

// Creates or empties `file` (never through a symbolic link) and writes all of `bytes`; an existing
// file keeps its permissions. Returns the first system error, empty on success.
std::error_code write_file_bytes(const std::filesystem::path& file, std::string_view bytes);

// True when `file` can be read and holds exactly `bytes`.
bool file_holds(const std::filesystem::path& file, std::string_view bytes);

}  // namespace qvn
