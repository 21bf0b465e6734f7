#pragma once
// Finding a program by name on PATH, the way a shell would, but only in absolute entries.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace qvn {

// The absolute entries of `path_variable` (split at ':'), in order; relative and empty entries are
// left out so the current folder never supplies a program.
std::vector<std::filesystem::path> absolute_path_folders(std::string_view path_variable);
// The same on the process's PATH (none when it is not set).
std::vector<std::filesystem::path> absolute_path_folders();

// The first executable file `name` in the absolute entries of `path_variable`.
std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view path_variable);
// The same on the process's PATH, or on "/usr/bin:/bin" when it is not set.
std::optional<std::filesystem::path> find_program(std::string_view name);

}  // namespace qvn
