/*
 * Judges a tool file by its first bytes. check_tool_executable reads up to 4096 bytes and accepts
 * an x86-64 ELF program or, when scripts are allowed, a "#!" line directly followed by a ZIP
 * archive.
 */
#include "media/tools/executable_check.hpp"

#include <fstream>
#include <string>

namespace qvn {
namespace {

constexpr std::size_t kHeadSize = 4096;

}  // namespace

// At least 20 bytes are needed to reach the machine field at offsets 18 and 19. Type and machine
// are read as little-endian 16-bit values, in line with the byte-order check at offset 5.
bool is_x86_64_elf(std::string_view head) {
    if (head.size() < 20 || head.substr(0, 4) != "\x7f" "ELF") return false;
    const bool elf64_little_endian = head[4] == 2 && head[5] == 1;
    const auto type = static_cast<unsigned char>(head[16]) | static_cast<unsigned char>(head[17]) << 8;
    const auto machine = static_cast<unsigned char>(head[18]) | static_cast<unsigned char>(head[19]) << 8;
    constexpr unsigned kExecutable = 2, kSharedObject = 3, kX86_64 = 62;
    return elf64_little_endian && (type == kExecutable || type == kSharedObject) && machine == kX86_64;
}

bool is_script_with_zip(std::string_view head) {
    if (head.substr(0, 2) != "#!") return false;
    const auto newline = head.find('\n');
    // The archive must begin right after the first newline, and a head with no newline fails.
    return newline != std::string_view::npos && head.substr(newline + 1, 4) == std::string_view("PK\x03\x04", 4);
}

Result<void> check_tool_executable(const std::filesystem::path& file, bool script_allowed) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("the downloaded file could not be read");
    std::string head(kHeadSize, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than 4096 bytes leaves a shorter head, and an empty file fails both tests.
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (is_x86_64_elf(head) || (script_allowed && is_script_with_zip(head))) return {};
    return fail("the downloaded file is not a program for this computer");
}

}  // namespace qvn
