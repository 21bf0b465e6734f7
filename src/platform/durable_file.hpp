#pragma once
// Whole-file reads and crash-safe writes: write, flush to disk, rename over the old file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace qvn {

// The whole content of a file; nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

// Creates or empties `file`, gives it `mode`, writes all of `content` and flushes it to disk.
Result<void> write_file_synced(const std::filesystem::path& file, std::string_view content, unsigned mode);

// Renames `from` to `to`, replacing `to` atomically.
Result<void> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries (a rename in it) to disk.
Result<void> sync_folder(const std::filesystem::path& folder);

}  // namespace qvn
