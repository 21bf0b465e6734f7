/*
 * Starts a program with fork and execve, optionally in its own process group and with its output
 * captured through pipes, and waits for it or kills it. start builds argv and the environment
 * before fork, so the child runs only become_child's async-signal-safe calls, and a close-on-exec
 * report pipe tells the parent whether the start failed. The Shared state holds the pid, a pidfd
 * to poll, the pipes' read ends and a reaped flag; its mutex keeps kill_group and wait_until apart
 * so no signal goes to a pid after reaping. Destroying a ChildProcess kills its group and reaps
 * it.
 */
#include "platform/processes/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

#include <fmt/format.h>

#include "platform/system_error.hpp"

extern char** environ;

namespace qvn {

// Held by pointer, so ChildProcess can move while the mutex stays in place.
struct ChildProcess::Shared {
    pid_t pid = -1;
    UniqueFd pidfd;
    UniqueFd stdout_read;
    UniqueFd stderr_read;
    std::mutex mutex;    // orders kills against the reaping, so a reused pid is never signalled
    bool reaped = false;
    // False when the child stays in this process's group, so kills reach only its pid.
    bool own_group = true;
};

namespace {

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

Result<Pipe> make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return fail(system_error_text(errno));
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// The environment block of the child: this process's, with the extra entries set.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& extra) {
    // The map holds the latest value per name and order the first-seen order, so a duplicate or an
    // extra entry replaces the value in place; e.g. PATH given in extra keeps PATH's original
    // position. An entry without = becomes NAME=.
    std::map<std::string, std::string> entries;
    std::vector<std::string> order;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text(*entry);
        const auto equals = text.find('=');
        std::string name = text.substr(0, equals);
        if (!entries.count(name)) order.push_back(name);
        entries[name] = equals == std::string::npos ? std::string() : text.substr(equals + 1);
    }
    for (const auto& [name, value] : extra) {
        if (!entries.count(name)) order.push_back(name);
        entries[name] = value;
    }
    std::vector<std::string> block;
    block.reserve(order.size());
    for (const std::string& name : order) block.push_back(name + "=" + entries[name]);
    return block;
}

// The pointers point into texts, which must outlive their use unchanged; the closing null ends the
// array as execve needs.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Sends the child's errno to the parent and ends the child.
[[noreturn]] void report_start_failure(int report, int error) {
    // The errno goes as one int, retried only on EINTR; the child exits with 127 either way.
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
}

// Runs in the child between fork and exec: only async-signal-safe calls. Reports a failure's
// errno through `report` and ends.
[[noreturn]] void become_child(const char* program, char* const* argv, char* const* envp, pid_t parent,
                               bool own_group, int stdout_write, int stderr_write, int report) {
    auto die = [report](int error) { report_start_failure(report, error); };
    if (own_group) {
        // The child leads its new group, so a signal to -pid reaches it and its descendants;
        // PR_SET_PDEATHSIG kills it when its parent ends.
        if (setpgid(0, 0) != 0) die(errno);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) die(errno);
        if (getppid() != parent) _exit(127);  // the parent ended before the death signal was armed
    }

    // Default dispositions and an empty mask: the parent blocks its termination signals.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    // sigaction fails for signals that cannot be changed, and that failure is ignored.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        sigaction(signal_number, &default_action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    // stdin is always /dev/null; stdout and stderr take the pipe write ends when given, and a
    // negative descriptor selects /dev/null.
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0) die(errno);
    if (dup2(null_fd, 0) < 0) die(errno);
    if (dup2(stdout_write >= 0 ? stdout_write : null_fd, 1) < 0) die(errno);
    if (dup2(stderr_write >= 0 ? stderr_write : null_fd, 2) < 0) die(errno);
    // Every other descriptor goes: the report pipe is close-on-exec and stays until exec.
    if (report > 3) syscall(SYS_close_range, 3u, static_cast<unsigned>(report - 1), 0u);
    // The two ranges skip report, e.g. report 7 closes 3 to 6 and then 8 upward; with report 3
    // only the upper range runs.
    syscall(SYS_close_range, static_cast<unsigned>(report + 1), ~0u, 0u);
    execve(program, argv, envp);
    // Reached only when execve fails; its errno goes to the parent.
    report_start_failure(report, errno);
}

ExitStatus exit_status_of(const siginfo_t& info) {
    // For CLD_EXITED si_status is the exit code; for the other codes it holds the signal number.
    if (info.si_code == CLD_EXITED) return ExitStatus{false, info.si_status};
    return ExitStatus{true, info.si_status};
}

}  // namespace

ChildProcess::ChildProcess(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
// The current child moves into old, whose destructor kills and reaps it before this returns; then
// other's state is taken.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        ChildProcess old(std::move(*this));
        shared_ = std::move(other.shared_);
    }
    return *this;
}

// A moved-from object has no shared_ and does nothing; otherwise the kill comes first, so the wait
// cannot block on a running child.
ChildProcess::~ChildProcess() {
    if (!shared_) return;
    kill_group();
    (void)wait();
}

Result<ChildProcess> ChildProcess::start(const ChildCommand& command) {
    // argv[0] is the program path itself.
    std::string program = command.program.string();
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    // Everything is allocated before fork, since the child must not allocate.
    std::vector<std::string> environment = child_environment(command.extra_environment);
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(environment);

    Pipe out, err;
    if (command.capture_output) {
        auto out_pipe = make_pipe();
        if (!out_pipe) return fail(out_pipe.error());
        auto err_pipe = make_pipe();
        if (!err_pipe) return fail(err_pipe.error());
        out = std::move(*out_pipe);
        err = std::move(*err_pipe);
    }
    // The parent reads EOF here once exec closes the close-on-exec write end, or an int of errno
    // when the start fails.
    auto report = make_pipe();
    if (!report) return fail(report.error());

    const bool own_group = !command.leaves_programs_running;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return fail(system_error_text(errno));
    if (pid == 0) {
        become_child(program.c_str(), argv.data(), envp.data(), parent, own_group, out.write_end.get(),
                     err.write_end.get(), report->write_end.get());
    }
    // The parent closes its copies of the write ends, so the reads end when the child's group does.
    out.write_end.reset();
    err.write_end.reset();
    report->write_end.reset();

    auto shared = std::make_unique<Shared>();
    shared->pid = pid;
    shared->stdout_read = std::move(out.read_end);
    shared->stderr_read = std::move(err.read_end);
    shared->own_group = own_group;
    // Set the group from this side too, so a kill right after start reaches the group.
    if (own_group) setpgid(pid, pid);
    ChildProcess child(std::move(shared));

    // A whole int means the child reported a failure, which is reaped so no zombie remains; EOF
    // means exec succeeded.
    int child_error = 0;
    ssize_t got = 0;
    do {
        got = read(report->read_end.get(), &child_error, sizeof child_error);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof child_error)) {
        (void)child.wait();
        return fail(system_error_text(child_error));
    }
    // A pidfd becomes readable when the child exits, so wait_until can sleep in poll instead of
    // checking every 20 ms.
    child.shared_->pidfd.reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    return child;
}

pid_t ChildProcess::pid() const { return shared_->pid; }
UniqueFd ChildProcess::take_stdout() { return std::move(shared_->stdout_read); }
UniqueFd ChildProcess::take_stderr() { return std::move(shared_->stderr_read); }

void ChildProcess::kill_group() {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    if (shared_->reaped) return;
    // The lock and the reaped check make sure the pid is still this child's; a negative pid
    // signals the whole group.
    if (shared_->own_group) ::kill(-shared_->pid, SIGKILL);
    ::kill(shared_->pid, SIGKILL);  // in case it has not yet joined its group
}

Result<std::optional<ExitStatus>> ChildProcess::wait_until(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
    Shared& shared = *shared_;
    for (;;) {
        {
            std::lock_guard lock(shared.mutex);
            if (shared.reaped) return fail("the child has already been waited for");
            siginfo_t info{};
            // Look without reaping: the group is killed while the pid is still ours.
            if (waitid(P_PID, static_cast<id_t>(shared.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
                if (errno == EINTR) continue;
                return fail(system_error_text(errno));
            }
            // si_pid stays 0 when the child has not exited yet.
            if (info.si_pid == shared.pid) {
                // The group is killed before reaping, while the pid, and so the group id, cannot
                // be reused.
                if (shared.own_group) ::kill(-shared.pid, SIGKILL);
                siginfo_t reaped{};
                while (waitid(P_PID, static_cast<id_t>(shared.pid), &reaped, WEXITED) != 0) {
                    if (errno != EINTR) return fail(system_error_text(errno));
                }
                shared.reaped = true;
                return std::optional<ExitStatus>(exit_status_of(reaped));
            }
        }
        // -1 waits without limit; with a deadline the wait is rounded up and capped at 60 s, after
        // which the loop looks again.
        int timeout_ms = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            // A passed deadline gives an empty optional, not an error: the child is still running.
            if (left.count() <= 0) return std::optional<ExitStatus>();
            timeout_ms = static_cast<int>(std::min<long long>(left.count(), 60'000));
        }
        if (shared.pidfd) {
            pollfd watch{shared.pidfd.get(), POLLIN, 0};
            if (poll(&watch, 1, timeout_ms) < 0 && errno != EINTR) return fail(system_error_text(errno));
        } else {
            // No pidfd (an old kernel): look again shortly.
            pollfd none{};
            // poll on no descriptors acts as a sleep of at most 20 ms.
            poll(&none, 0, timeout_ms < 0 || timeout_ms > 20 ? 20 : timeout_ms);
        }
    }
}

Result<ExitStatus> ChildProcess::wait() {
    auto status = wait_until(std::nullopt);
    if (!status) return fail(status.error());
    // Without a deadline wait_until returns only with a status, so the inner optional is always
    // set.
    return **status;
}

std::string describe_exit_status(const ExitStatus& status) {
    if (status.signaled) return fmt::format("signal: {}", status.code);
    const auto code = static_cast<std::uint32_t>(status.code);
    // Codes with the top bit set print as eight hex digits, e.g. -1 as exit code: 0xffffffff;
    // others in decimal.
    if (code & 0x8000'0000u) return fmt::format("exit code: 0x{:08x}", code);
    return fmt::format("exit code: {}", status.code);
}

}  // namespace qvn
