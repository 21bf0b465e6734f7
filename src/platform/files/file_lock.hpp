#pragma once
// An exclusive advisory lock (flock) on a file, held for the lifetime of the object. The kernel
// drops it when the process ends, however it ends.

#include <filesystem>

#include "platform/result.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

enum class LockFailure {
    HeldElsewhere,  // another open file description (normally another process) holds it
    Unavailable,    // the lock file could not be opened or locked
};

class FileLock {
public:
    // Creates the file if needed (mode 0600) and takes the lock without waiting.
    static Result<FileLock, LockFailure> try_lock(const std::filesystem::path& file);

    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;

private:
    explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;  // closing it releases the lock
};

}  // namespace qvn
