#pragma once
// Small files that hold secrets: written whole under a temporary name with mode 0600, then renamed
// over the target, so a reader sees the old or the new content and nobody else can read it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace qvn {

Result<void> write_private_file(const std::filesystem::path& file, std::string_view content);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> read_small_file(const std::filesystem::path& file);

}  // namespace qvn

