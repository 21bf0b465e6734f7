#pragma once
// Running a child program to its end and keeping what it printed: for helpers that answer once
// (a dialog tool, a version query) rather than report as they go.

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/processes/child_process.hpp"
#include "platform/result.hpp"

namespace qvn {

struct ChildRun {
    ExitStatus status;
    std::string out;  // empty unless the command captures its output
    std::string err;
};

enum class ChildRunFailure { StartFailed, WaitFailed, TimedOut };
struct ChildRunError {
    ChildRunFailure kind = ChildRunFailure::StartFailed;
    std::string text;  // the system's text; empty for a time-out
};

// Runs `command` to its end, both streams collected in full when it captures them, within
// `deadline` (none: no limit). A stop kills it and reads as a time-out. Blocks the calling thread.
Result<ChildRun, ChildRunError> run_to_end(
    const ChildCommand& command, std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
    std::stop_token stop = {});

// A run's exit code as the shell reports it: -1 when a signal ended it.
int exit_code_of(const ChildRun& run);

}  // namespace qvn
