/*
 * Writes a whole file through one descriptor, looping until every byte is out, and checks whether
 * a file already holds given bytes by reading it whole and comparing.
 */
#include "integration/file_bytes.hpp"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files/whole_file.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

std::error_code write_file_bytes(const std::filesystem::path& file, std::string_view bytes) {
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    // errno is read straight after the failed open, before any other call can overwrite it.
    if (!fd) return {errno, std::system_category()};
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        // An interrupted call is retried over the same remaining range.
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return {errno, std::system_category()};
        // A short write only moves the offset, so the loop carries on with the rest.
        written += static_cast<std::size_t>(put);
    }
    // release hands the descriptor out of UniqueFd so it is closed once, here, where a late write
    // error can still be reported.
    if (::close(fd.release()) != 0) return {errno, std::system_category()};
    return {};
}

bool file_holds(const std::filesystem::path& file, std::string_view bytes) {
    const auto content = read_whole_file(file);
    // An unreadable or missing file counts as not holding the bytes.
    return content && *content == bytes;
}

}  // namespace qvn
