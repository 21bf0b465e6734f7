#pragma once
// Starting yt-dlp: by its full path, no shell, UTF-8 output.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/processes/child_process.hpp"

namespace qvn {

ChildCommand video_tool_command(const std::filesystem::path& tool, std::vector<std::string> arguments,
                                bool capture_output = true);

}  // namespace qvn
