/*
 * Deletes one file with unlink and turns a failure's errno into a generic error code.
 */
#include "platform/file_removal.hpp"

#include <unistd.h>
#include <cerrno>

namespace qvn {

std::error_code remove_file(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) == 0) return {};
    return std::error_code(errno, std::generic_category());
}

}  // namespace qvn
