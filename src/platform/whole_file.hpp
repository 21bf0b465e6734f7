#pragma once
// Reading a whole file into memory, telling a missing file apart from every other failure.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace qvn {

struct FileReadError {
    bool not_found = false;  // the file does not exist
    std::string message;     // the system's description of the failure
};

// The whole content of a file, or why it could not be read.
Result<std::string, FileReadError> read_file_contents(const std::filesystem::path& file);

// The whole content of a file; nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace qvn
