#pragma once
// Finding a program by name on PATH, the way a shell would, but only in absolute entries.

#include <filesystem>
#include <optional>
#include <string_view>

namespace qvn {

// The first executable file `name` in the absolute entries of `path_variable` (split at ':');
// relative entries are skipped so the current folder never supplies a program.
std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view path_variable);
// The same on the process's PATH.
std::optional<std::filesystem::path> find_program(std::string_view name);

}  // namespace qvn
