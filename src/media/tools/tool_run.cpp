/*
 * Builds the child command that starts yt-dlp from its path, with Python's UTF-8 switches in the
 * environment and output capture on or off.
 */
#include "media/tools/tool_run.hpp"

namespace qvn {

ChildCommand video_tool_command(const std::filesystem::path& tool, std::vector<std::string> arguments,
                                bool capture_output) {
    ChildCommand command;
    command.program = tool;
    command.arguments = std::move(arguments);
    // These make the Python-based tool use UTF-8 for its standard streams whatever the locale.
    command.extra_environment = {{"PYTHONIOENCODING", "utf-8"}, {"PYTHONUTF8", "1"}};
    command.capture_output = capture_output;
    return command;
}

}  // namespace qvn
