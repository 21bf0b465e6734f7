/*
 * Reads a whole file in 64 KiB chunks into a string, and writes a span of bytes over a file in
 * place; interrupted calls are retried. A read failure records whether its cause was a missing
 * file (ENOENT), and read_whole_file discards that detail.
 */
#include "platform/files/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_error.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {
namespace {

// Takes the error number as a value, so errno cannot change before the text is built.
FileReadError read_error(int error) {
    return FileReadError{error == ENOENT, system_error_text(error)};
}

}  // namespace

Result<std::string, FileReadError> read_file_contents(const std::filesystem::path& file) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail(read_error(errno));
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(read_error(errno));
        }
        // A read of zero bytes marks the end of the file, so an empty file gives an empty string.
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
    Result<std::string, FileReadError> content = read_file_contents(file);
    if (!content) return std::nullopt;
    return std::move(*content);
}

Result<void> write_whole_file(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    // Mode 0666 is narrowed by the process umask, and an existing file keeps its own mode.
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) return fail(system_error_text(errno));
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd.get(), bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return fail(system_error_text(errno));
        // subspan drops the prefix already stored, so a short write continues with the rest.
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
    // A full disk or a lost network share may show only when the file is closed.
    if (::close(fd.release()) != 0) return fail(system_error_text(errno));
    return {};
}

}  // namespace qvn
