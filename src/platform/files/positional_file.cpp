/*
 * Wraps a raw descriptor for writes at explicit offsets with pwrite, so no shared file position is
 * involved, together with length queries, truncation, early writeback and data flushes. Exactly
 * one object owns the descriptor: a move hands it over and leaves -1 behind, and close or the
 * destructor releases it. Offsets and lengths above LLONG_MAX are turned away before they are cast
 * to the signed off_t. rename_without_replacing tries renameat2 first, then a hard link, then a
 * checked plain rename.
 */
#include "platform/files/positional_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace qvn {
namespace {

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

}  // namespace

Result<PositionalFile, std::error_code> PositionalFile::open(const std::filesystem::path& path, Mode mode) {
    // ExistingOnly leaves out O_CREAT, so a missing file fails with the system's error; mode 0644
    // matters only when the file is created.
    const int flags = O_WRONLY | O_CLOEXEC | (mode == Mode::CreateTruncate ? O_CREAT | O_TRUNC : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return fail(last_error());
    return PositionalFile(fd);
}

PositionalFile::~PositionalFile() { close(); }

PositionalFile::PositionalFile(PositionalFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

PositionalFile& PositionalFile::operator=(PositionalFile&& other) noexcept {
    // Without this check, a move into itself would close the descriptor it is about to keep.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Result<std::size_t, std::error_code> PositionalFile::write_at(std::string_view data, std::uint64_t offset) const {
    // off_t is signed, so an offset such as 2^63 could not be represented; it fails as
    // file_too_large before the cast.
    if (offset > static_cast<std::uint64_t>(LLONG_MAX)) return fail(std::make_error_code(std::errc::file_too_large));
    for (;;) {
        const ssize_t written = ::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(offset));
        // A short count is returned as it is and is not completed here.
        if (written >= 0) return static_cast<std::size_t>(written);
        if (errno != EINTR) return fail(last_error());
    }
}

Result<std::uint64_t, std::error_code> PositionalFile::length() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return fail(last_error());
    return static_cast<std::uint64_t>(info.st_size);
}

std::error_code PositionalFile::set_length(std::uint64_t length) const {
    if (length > static_cast<std::uint64_t>(LLONG_MAX)) return std::make_error_code(std::errc::file_too_large);
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) return last_error();
    }
    return {};
}

void PositionalFile::start_writeback(std::uint64_t offset, std::uint64_t length) const {
    // Out-of-range values are dropped silently, as is any failure of the writeback request itself.
    if (offset > static_cast<std::uint64_t>(LLONG_MAX) || length > static_cast<std::uint64_t>(LLONG_MAX)) return;
    ::sync_file_range(fd_, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
}

std::error_code PositionalFile::sync_data() const {
    if (::fdatasync(fd_) != 0) return last_error();
    return {};
}

void PositionalFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::error_code rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // EINVAL or ENOSYS means the flag is not supported; any other error, such as EEXIST for an
    // existing target, is final.
    if (errno != EINVAL && errno != ENOSYS) return last_error();
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target just the same.
    if (::link(from.c_str(), to.c_str()) != 0) {
        // Only when the file system allows no hard links at all does it look for an existing `to`
        // and then do a plain rename.
        if (errno != EPERM && errno != ENOTSUP) return last_error();
        struct stat info {};
        if (::lstat(to.c_str(), &info) == 0) return std::make_error_code(std::errc::file_exists);
        if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
        return {};
    }
    ::unlink(from.c_str());
    return {};
}

std::error_code create_folders(const std::filesystem::path& folder) {
    std::error_code error;
    // Folders that already exist are not an error for create_directories.
    std::filesystem::create_directories(folder, error);
    return error;
}

}  // namespace qvn
