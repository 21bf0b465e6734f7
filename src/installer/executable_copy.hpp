#pragma once
// Puts a copy of the running executable in place of the installed one without ever leaving the
// folder without a working program: the copy is completed under a temporary name, flushed, made
// executable and only then renamed over the old file (which a running copy keeps using).

#include <filesystem>

#include "platform/result.hpp"

namespace qvn {

// Errors read "<system message> (os error N)".
Result<void> install_executable_copy(const std::filesystem::path& source, const std::filesystem::path& target);

// True when both paths resolve to the same file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace qvn
