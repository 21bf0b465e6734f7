#include "platform/file_removal.hpp"

#include <cerrno>
#include <unistd.h>

namespace qvn {

std::error_code remove_file(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) == 0) return {};
    return std::error_code(errno, std::generic_category());
}

}  // namespace qvn
