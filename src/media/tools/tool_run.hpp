#pragma once
// Starting yt-dlp: by its full path, no shell, UTF-8 output.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/child_output.hpp"
#include "platform/child_process.hpp"

namespace qvn {

ChildCommand video_tool_command(const std::filesystem::path& tool, std::vector<std::string> arguments,
                                bool capture_output = true);

struct ToolRunOutput {
    ExitStatus status;
    std::string out;
    std::string err;
};

enum class ToolRunFailure { StartFailed, WaitFailed, TimedOut };
struct ToolRunError {
    ToolRunFailure kind = ToolRunFailure::StartFailed;
    std::string text;  // the system's text; empty for a time-out
};

// Runs the tool with both streams collected in full, within `deadline` (none: no limit). A stop
// kills it and reads as a time-out.
Result<ToolRunOutput, ToolRunError> run_tool_collecting(const ChildCommand& command,
                                                        std::optional<std::chrono::steady_clock::time_point> deadline,
                                                        std::stop_token stop);

}  // namespace qvn
