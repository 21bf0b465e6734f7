/*
 * Takes a non-blocking exclusive flock on a lock file and wraps the descriptor in FileLock. A lock
 * held by another holder is reported apart from other failures.
 */
#include "platform/files/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace qvn {

Result<FileLock, LockFailure> FileLock::try_lock(const std::filesystem::path& file) {
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return fail(LockFailure::Unavailable);
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return FileLock(std::move(fd));
        if (errno == EINTR) continue;
        return fail(errno == EWOULDBLOCK ? LockFailure::HeldElsewhere : LockFailure::Unavailable);
    }
}

}  // namespace qvn
