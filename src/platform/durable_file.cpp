/*
 * Reads and writes whole files with POSIX calls so that a file can be replaced durably:
 * write_file_synced writes and flushes a file, rename_replacing moves it over the old one, and
 * sync_folder on the containing folder makes the rename itself durable. Each failure becomes a
 * Result holding the action, the path and the system's text for errno. FileDescriptor closes the
 * descriptor it holds when it leaves scope.
 */
#include "platform/durable_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "platform/system_error.hpp"

namespace qvn {
namespace {

std::string failure_text(std::string_view what, const std::filesystem::path& path) {
    // Reads errno, so it must run straight after the failing call, before anything else can change
    // errno.
    return fmt::format("{} {}: {}", what, path.string(), system_error_text(errno));
}

// Closes a descriptor at the end of its scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        // The descriptor is cleared before it is closed, so the destructor never closes it a
        // second time, even when close fails.
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        // Reads 64 KiB at a time. An interrupted read is retried, and any other error gives
        // nothing rather than part of the content.
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

Result<void> write_file_synced(const std::filesystem::path& file, std::string_view content, unsigned mode) {
    // O_TRUNC empties an existing file. The mode given to open applies only when the file is
    // created.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode)));
    if (!fd.valid()) return fail(failure_text("cannot create", file));
    // An existing file keeps its old mode through open(); set ours.
    if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) return fail(failure_text("cannot protect", file));
    std::size_t written = 0;
    while (written < content.size()) {
        // write may put fewer bytes than asked, so the loop goes on from where it stopped until
        // all of the content is written.
        ssize_t put = ::write(fd.get(), content.data() + written, content.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return fail(failure_text("cannot write", file));
        written += static_cast<std::size_t>(put);
    }
    // The data must be on disk before a rename can make this file take the old one's place.
    if (::fsync(fd.get()) != 0) return fail(failure_text("cannot flush", file));
    // Closing explicitly turns an error reported by close into a failure, which the destructor
    // would ignore.
    if (!fd.close()) return fail(failure_text("cannot close", file));
    return {};
}

Result<void> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // rename replaces an existing `to` in a single step within one filesystem.
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(failure_text("cannot rename", from));
    return {};
}

Result<void> sync_folder(const std::filesystem::path& folder) {
    // An empty folder, such as parent_path() gives for a bare file name, means the current
    // directory.
    const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
    FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return fail(failure_text("cannot open", target));
    if (::fsync(fd.get()) != 0) return fail(failure_text("cannot flush", target));
    return {};
}

}  // namespace qvn
