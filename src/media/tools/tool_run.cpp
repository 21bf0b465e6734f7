#include "media/tools/tool_run.hpp"

#include <stop_token>

namespace qvn {

ChildCommand video_tool_command(const std::filesystem::path& tool, std::vector<std::string> arguments,
                                bool capture_output) {
    ChildCommand command;
    command.program = tool;
    command.arguments = std::move(arguments);
    command.extra_environment = {{"PYTHONIOENCODING", "utf-8"}, {"PYTHONUTF8", "1"}};
    command.capture_output = capture_output;
    return command;
}

Result<ToolRunOutput, ToolRunError> run_tool_collecting(const ChildCommand& command,
                                                        std::optional<std::chrono::steady_clock::time_point> deadline,
                                                        std::stop_token stop) {
    auto child = ChildProcess::start(command);
    if (!child) return fail(ToolRunError{ToolRunFailure::StartFailed, child.error()});
    std::stop_callback kill_on_stop(stop, [&] { child->kill_group(); });
    std::optional<CollectedOutput> output;
    if (command.capture_output) {
        output = collect_output(*child, deadline.value_or(std::chrono::steady_clock::time_point::max()));
        if (!output) {
            child->kill_group();
            (void)child->wait();
            return fail(ToolRunError{ToolRunFailure::TimedOut, {}});
        }
    }
    auto status = child->wait_until(deadline);
    if (!status) return fail(ToolRunError{ToolRunFailure::WaitFailed, status.error()});
    if (!*status || stop.stop_requested()) {
        child->kill_group();
        (void)child->wait();
        return fail(ToolRunError{ToolRunFailure::TimedOut, {}});
    }
    ToolRunOutput result;
    result.status = **status;
    if (output) {
        result.out = std::move(output->out);
        result.err = std::move(output->err);
    }
    return result;
}

}  // namespace qvn
