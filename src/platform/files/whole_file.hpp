#pragma once
// A whole file read into memory (telling a missing file apart from every other failure) or written
// from it in place.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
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

// Creates or empties `file` and writes all of `bytes` into it, in place (see durable_file.hpp for
// writes that must never leave a part). The error is the system's description of the failure.
Result<void> write_whole_file(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace qvn
