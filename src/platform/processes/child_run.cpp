/*
 * Starts the child, reads all of its output when it captures it, then waits for it, all against
 * one deadline. Every failure after the start kills the child's group and reaps it before
 * returning, so no run leaves a process behind.
 */
#include "platform/processes/child_run.hpp"

#include "platform/processes/child_output.hpp"

namespace qvn {

Result<ChildRun, ChildRunError> run_to_end(const ChildCommand& command,
                                           std::optional<std::chrono::steady_clock::time_point> deadline,
                                           std::stop_token stop) {
    auto child = ChildProcess::start(command);
    if (!child) return fail(ChildRunError{ChildRunFailure::StartFailed, child.error()});
    // The callback runs on the thread that requests the stop, or here at once if a stop was
    // already requested.
    std::stop_callback kill_on_stop(stop, [&] { child->kill_group(); });
    std::optional<CollectedOutput> output;
    if (command.capture_output) {
        output = collect_output(*child, deadline.value_or(std::chrono::steady_clock::time_point::max()));
        if (!output) {
            child->kill_group();
            (void)child->wait();
            return fail(ChildRunError{ChildRunFailure::TimedOut, {}});
        }
    }
    auto status = child->wait_until(deadline);
    if (!status) return fail(ChildRunError{ChildRunFailure::WaitFailed, status.error()});
    // A stop that lands after the child ended on its own still discards the status and reads as a
    // time-out.
    if (!*status || stop.stop_requested()) {
        child->kill_group();
        (void)child->wait();
        return fail(ChildRunError{ChildRunFailure::TimedOut, {}});
    }
    ChildRun result;
    result.status = **status;
    if (output) {
        result.out = std::move(output->out);
        result.err = std::move(output->err);
    }
    return result;
}

int exit_code_of(const ChildRun& run) { return run.status.signaled ? -1 : run.status.code; }

}  // namespace qvn
