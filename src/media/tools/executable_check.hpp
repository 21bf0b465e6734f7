#pragma once
// Whether a downloaded tool is a program this machine runs, judged by its first bytes.

#include <filesystem>
#include <string_view>

#include "platform/result.hpp"

namespace qvn {

// A 64-bit little-endian ELF executable or shared object for x86-64.
bool is_x86_64_elf(std::string_view head);
// A "#!" line followed directly by a ZIP archive: a Python program packed into one file.
bool is_script_with_zip(std::string_view head);

// Reads the file's first bytes; the failure names what is wrong with it.
Result<void> check_tool_executable(const std::filesystem::path& file, bool script_allowed);

}  // namespace qvn
