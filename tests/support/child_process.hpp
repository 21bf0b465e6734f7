#pragma once
// A program started by a test (the built program, a bus daemon, a virtual display, xclip, ...). The
// child gets argv only, this process's environment with a test's overrides, /dev/null for the
// standard streams it does not pipe (standard error may go to a file), and optionally one extra
// descriptor to report on. A child still running at the end is killed and reaped.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.hpp"

namespace qvn::test {

struct ChildOptions {
    std::vector<std::string> argv;                    // argv[0] is looked up in PATH
    std::map<std::string, std::string> environment;  // set over a copy of this process's environment
    std::filesystem::path error_file;                // standard error; empty: /dev/null
    bool pipe_input = false;
    bool pipe_output = false;
    int report_fd = -1;  // when set: a pipe whose write end the child has as this descriptor
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The exit code once the child has ended within `limit` (-1 when a signal ended it).
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool running();
    void send_signal(int signal);

    bool write_input(std::string_view bytes);
    void close_input();
    // Exactly `count` bytes of its output, or nothing when the output ended or the limit passed.
    std::optional<std::string> read_output(std::size_t count,
                                           std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Everything the child writes on its standard output until it closes it, or nothing after `limit`.
    std::optional<std::string> read_all_output(std::chrono::milliseconds limit);
    // One line (without its line feed) from the report descriptor, or nothing after `limit`.
    std::optional<std::string> read_report_line(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
    UniqueFd input_;
    UniqueFd output_;
    UniqueFd report_;
};

// Runs a child to its end, feeding it `input`; its exit code, or nothing when it did not end in time.
std::optional<int> run_child(const ChildOptions& options, std::string_view input = {},
                             std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace qvn::test
