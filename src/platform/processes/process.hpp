#pragma once
// Process-level calls of the application host: the running executable, detached children, thread
// names, giving free memory back to the system and ending the process at once.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace qvn {

// The full path of the running executable, or nothing when the system cannot tell it.
std::optional<std::filesystem::path> current_executable_path();

// Starts `program` with `arguments` in a session of its own, its standard streams on /dev/null and
// default signal handling; the caller does not wait for it. Returns the child's process id.
Result<pid_t> spawn_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// Lets the kernel collect the children of this process when they end, so none is left a zombie.
// Process-wide: only for roles that never wait for a child.
void reap_children_automatically();

// Names the calling thread (at most 15 bytes are kept).
void set_current_thread_name(const char* name);

// Returns free heap memory to the system (malloc_trim).
void release_free_memory();

// Ends the process at once with `code`, without running destructors or exit handlers.
[[noreturn]] void end_process_now(int code);

}  // namespace qvn
