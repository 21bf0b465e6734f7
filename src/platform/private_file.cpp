/*
 * Replaces a file in one step with owner-only permissions by writing a temporary beside it,
 * syncing it and renaming it over the target, and reads a file whole.
 */
#include "platform/private_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/core.h>

#include "platform/socket.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

Result<void> write_private_file(const std::filesystem::path& file, std::string_view content) {
    std::filesystem::path temporary = file;
    // The pid suffix keeps two processes writing the same file apart, e.g. secret becomes
    // secret.4242.tmp.
    temporary += fmt::format(".{}.tmp", ::getpid());
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return fail(last_error_text());
    // fchmod sets 0600 even when the temporary already existed with other bits or the umask
    // narrowed the mode.
    bool written = ::fchmod(fd.get(), 0600) == 0;
    while (written && !content.empty()) {
        ssize_t count = ::write(fd.get(), content.data(), content.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            written = false;
            break;
        }
        content.remove_prefix(static_cast<std::size_t>(count));
    }
    // The data is synced before the rename, so the renamed file holds the full content.
    if (written) written = ::fsync(fd.get()) == 0;
    // The errno text is taken before closing, which could change errno.
    std::string error = written ? std::string() : last_error_text();
    fd.reset();
    if (written && std::rename(temporary.c_str(), file.c_str()) == 0) return {};
    // Only a failed rename reaches here without a message, so errno is still rename's.
    if (error.empty()) error = last_error_text();
    ::unlink(temporary.c_str());
    return fail(error);
}

std::optional<std::string> read_small_file(const std::filesystem::path& file) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        // EINTR retries; an error drops what was read; zero ends the file.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return content;
        content.append(buffer, static_cast<std::size_t>(count));
    }
}


}  // namespace qvn
