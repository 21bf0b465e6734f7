/*
 * Reads a whole file through a descriptor in 64 KiB chunks, retrying interrupted reads and closing
 * the descriptor on every return; failures carry the system's text and a flag set only for ENOENT.
 */
#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qvn {
namespace {

FileReadError read_error(int error) {
    // Only ENOENT counts as not found, which includes a missing parent folder; EACCES or ENOTDIR
    // do not.
    return FileReadError{error == ENOENT, std::strerror(error)};
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Result<std::string, FileReadError> read_file_contents(const std::filesystem::path& file) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return fail(read_error(errno));
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(read_error(errno));
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

}  // namespace qvn
