#pragma once
// The user's home folder, the process's current folder and the user's id.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace qvn {

// $HOME when it is set and not empty, else the home folder of the user's account entry.
std::optional<std::filesystem::path> home_folder();

// The process's current working folder, when it can be read.
std::optional<std::filesystem::path> current_folder();

std::uint32_t effective_user_id();

}  // namespace qvn
