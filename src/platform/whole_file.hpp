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

// Like read_whole_file, but tells why a read failed.
Result<std::string, FileReadError> read_file_contents(const std::filesystem::path& file);

}  // namespace qvn
