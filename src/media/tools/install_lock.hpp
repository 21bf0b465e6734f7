#pragma once
// One install of a tool at a time: an advisory lock file in the tools folder, waited for with the
// engine's clock so that a stop ends the wait.

#include <filesystem>
#include <optional>
#include <stop_token>

#include "engine/clock.hpp"
#include "platform/files/file_lock.hpp"

namespace qvn {

// The lock on `tools/<name>.lock`; nothing when `stop` ended the wait. When the lock file cannot
// be made at all the install goes on unguarded (an empty lock), as it would without the lock.
std::optional<std::optional<FileLock>> wait_for_install_lock(const std::filesystem::path& lock_file, Clock& clock,
                                                            std::chrono::milliseconds poll, std::stop_token stop);

}  // namespace qvn
