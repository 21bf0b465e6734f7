#pragma once
// A child program whose output the caller reads: started by its path with an argument list (no
// shell), standard input on /dev/null, standard output and error on pipes (or /dev/null), every
// other descriptor closed, in a process group of its own that is killed as a whole, and killed by
// the kernel when the thread that started it ends (unless it hands off to programs that must stay).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

struct ChildCommand {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    // Added to (or replacing in) this process's environment.
    std::vector<std::pair<std::string, std::string>> extra_environment;
    bool capture_output = true;  // false: standard output and error go to /dev/null
    // true for an opener that hands off to an application which must outlive it: the child stays
    // in this process's group and outlives the thread that started it, and only the child itself
    // is ever killed, never what it left running.
    bool leaves_programs_running = false;
};

// How a child ended: its exit code, or the signal that ended it.
struct ExitStatus {
    bool signaled = false;
    int code = 0;  // the exit code, or the signal number when `signaled`

    bool success() const { return !signaled && code == 0; }
    bool operator==(const ExitStatus&) const = default;
};

class ChildProcess {
public:
    // Starts the child. The failure is the system's text for why it could not run (a missing
    // program, no permission, ...).
    static Result<ChildProcess> start(const ChildCommand& command);

    // A child still running is killed with its whole group and reaped.
    ~ChildProcess();
    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) noexcept;

    pid_t pid() const;
    // The read ends of the output pipes; the caller takes them once.
    UniqueFd take_stdout();
    UniqueFd take_stderr();

    // Kills the child and every process of its group (only the child when it leaves programs
    // running). Safe from any thread until the child has
    // been reaped; does nothing afterwards.
    void kill_group();

    // Waits until the child has ended, or until `deadline` (none: no limit). At the end the rest
    // of its group is killed too, then it is reaped. Nothing when the deadline passed first; a
    // failure text when waiting failed.
    Result<std::optional<ExitStatus>> wait_until(
        std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    Result<ExitStatus> wait();

private:
    struct Shared;
    explicit ChildProcess(std::unique_ptr<Shared> shared);
    std::unique_ptr<Shared> shared_;
};

// "exit code: 1", "exit code: 0xc0000005" for a code with bit 31 set, or "signal: 9".
std::string describe_exit_status(const ExitStatus& status);

}  // namespace qvn
