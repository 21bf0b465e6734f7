#pragma once
// The built program as a child process of a test, started with a test's own environment. Its
// standard input can be a pipe the test writes to, its standard output a pipe the test reads;
// otherwise both go to /dev/null. Standard error goes to a file. A child still running at the end
// is killed and reaped.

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

struct ProgramOptions {
    std::filesystem::path program = QVN_PROGRAM_PATH;  // the built program unless told otherwise
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // set over a copy of this process's environment
    std::filesystem::path error_file;                // standard error; empty: /dev/null
    bool pipe_input = false;
    bool pipe_output = false;
};

class ProgramProcess {
public:
    explicit ProgramProcess(const ProgramOptions& options);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The exit code once the process has ended within `limit` (-1 when a signal ended it);
    // nothing while it still runs.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool running();
    void send_signal(int signal);

    bool write_input(std::string_view bytes);
    void close_input();
    // Exactly `count` bytes of its output, or nothing when the output ended or the limit passed.
    std::optional<std::string> read_output(std::size_t count,
                                           std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
    UniqueFd input_;
    UniqueFd output_;
};

}  // namespace qvn::test
