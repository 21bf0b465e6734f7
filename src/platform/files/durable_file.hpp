#pragma once
// Crash-safe writes: write under a temporary name, flush to disk, rename over the old file.

#include <filesystem>
#include <string_view>

#include "platform/result.hpp"

namespace qvn {

// Creates or empties `file` (never through a symbolic link), gives it `mode`, writes all of `content`
// and flushes it to disk.
Result<void> write_file_synced(const std::filesystem::path& file, std::string_view content, unsigned mode);

// Renames `from` to `to`, replacing `to` atomically.
Result<void> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries (a rename in it) to disk.
Result<void> sync_folder(const std::filesystem::path& folder);

// Writes `content` with `mode` to `temporary`, flushes it and renames it over `file`, so that a
// reader sees the old or the new content, never a part. On a failure `file` is left as it was and
// `temporary` is removed. `temporary` must lie in the folder of `file`.
Result<void> replace_file(const std::filesystem::path& file, const std::filesystem::path& temporary,
                          std::string_view content, unsigned mode);

// A small file that holds a secret: replaced as above with mode 0600 under a temporary name of
// this process, so that nobody else can read it at any time.
Result<void> write_private_file(const std::filesystem::path& file, std::string_view content);

}  // namespace qvn
