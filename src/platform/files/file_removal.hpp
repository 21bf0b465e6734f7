#pragma once
// Deleting one file (never a folder).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace qvn {

// Removes the file; returns the system's error, empty on success.
std::error_code remove_file(const std::filesystem::path& file);

// What a file's own entry says, read without following a symbolic link.
struct FileFacts {
    std::uint64_t size = 0;
    std::chrono::system_clock::time_point modified;
};

// The facts of `file` when its last component is a regular file; a symbolic link is not followed.
std::optional<FileFacts> regular_file_facts(const std::filesystem::path& file);

enum class GuardedRemoval { Removed, Refused, Failed };

// Removes `file` only when its last component is a regular file (a symbolic link or anything else
// is refused, never followed) and `accept` approves its facts.
GuardedRemoval remove_regular_file_if(const std::filesystem::path& file,
                                      const std::function<bool(const FileFacts&)>& accept);

}  // namespace qvn
