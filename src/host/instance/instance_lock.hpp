#pragma once
// One running download manager per data folder: it holds an exclusive lock on a file in the data
// folder for as long as it runs. A start that cannot take the lock hands over to the holder.

#include <filesystem>

#include "platform/files/file_lock.hpp"

namespace qvn {

inline constexpr const char* kInstanceLockFileName = "instance.lock";

// Takes the data folder's instance lock without waiting; LockFailure::HeldElsewhere when another
// instance holds it.
Result<FileLock, LockFailure> lock_data_folder(const std::filesystem::path& data_folder);

}  // namespace qvn
