/*
 * Polls for the install lock file until the lock is taken, the lock file cannot be made, or a stop
 * cuts short the clock's sleep between tries.
 */
#include "media/tools/install_lock.hpp"

namespace qvn {

std::optional<std::optional<FileLock>> wait_for_install_lock(const std::filesystem::path& lock_file, Clock& clock,
                                                            std::chrono::milliseconds poll, std::stop_token stop) {
    for (;;) {
        auto lock = FileLock::try_lock(lock_file);
        if (lock) return std::optional<FileLock>(std::move(*lock));
        if (lock.error() == LockFailure::Unavailable) return std::optional<FileLock>();
        if (!clock.sleep_for(stop, poll)) return std::nullopt;
    }
}

}  // namespace qvn
