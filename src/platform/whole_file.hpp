#pragma once
// Reading a whole file into memory, telling a missing file apart from every other failure.

#include <filesystem>
#include <string>

#include "platform/result.hpp"

namespace qvn {

struct FileReadError {
    bool not_found = false;  // the file does not exist
    std::string message;     // the system's description of the failure
};

Result<std::string, FileReadError> read_whole_file(const std::filesystem::path& file);

// Renames `from` to `to` in one step; fails with the system's error text.
Result<void> rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace qvn
