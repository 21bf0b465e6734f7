/*
 * Forms the data folder's instance.lock path and tries the lock once.
 */
#include "host/instance/instance_lock.hpp"

namespace qvn {

Result<FileLock, LockFailure> lock_data_folder(const std::filesystem::path& data_folder) {
    return FileLock::try_lock(data_folder / kInstanceLockFileName);
}

}  // namespace qvn
