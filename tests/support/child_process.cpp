/*
 * Starts a test child with posix_spawnp, wiring its standard streams to pipes, /dev/null or a
 * file, and keeps only the parent's end of each pipe. The constructor is the only place a process
 * starts; when spawning fails pid_ stays -1, started() is false and later calls act on no process.
 * Reads go through read_some, which polls against one deadline per call. wait_for_exit reaps by
 * polling waitpid and caches the exit code, so running(), send_signal and the destructor reuse it
 * without waiting again.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/network/socket.hpp"

extern char** environ;

namespace qvn::test {

namespace {

// Collects this process's variables into a map, so names come out unique and sorted; an entry
// without '=' is skipped, and an override replaces an inherited value of the same name, so
// PATH=/bin with the override PATH=/x yields "PATH=/x".
std::vector<std::string> merged_environment(const std::map<std::string, std::string>& overrides) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        variables[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
    }
    for (const auto& [name, value] : overrides) variables[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

// The pointers point into `texts` and end with the null entry that argv and envp arrays need; they
// stay valid only while `texts` lives unchanged, which the constructor keeps by holding both
// vectors until the spawn.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

struct Pipe {
    UniqueFd read_end, write_end;
};

// Both ends close on exec, so the child keeps only the copies placed by dup2, which do not inherit
// close-on-exec; on failure the empty Pipe makes the constructor fall back to /dev/null or to no
// report descriptor.
Pipe make_pipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Reads what is there (at most `at_most` bytes) before the deadline; false at the end of the stream
// or after the deadline.
bool read_some(int fd, std::string& into, std::chrono::steady_clock::time_point deadline,
               std::size_t at_most = 4096) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // duration_cast truncates, so less than one millisecond left already counts as past the
        // deadline.
        if (left.count() <= 0) return false;
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[4096];
        // One read per call, capped by at_most, so read_output never takes more bytes than it
        // still needs.
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, at_most));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
}

}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) {
    ignore_sigpipe();  // writing to a child that has ended must not end the test
    std::vector<std::string> arguments = options.argv;
    std::vector<std::string> environment = merged_environment(options.environment);
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(environment);

    Pipe input = options.pipe_input ? make_pipe() : Pipe{};
    Pipe output = options.pipe_output ? make_pipe() : Pipe{};
    Pipe report = options.report_fd >= 0 ? make_pipe() : Pipe{};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input.read_end) {
        posix_spawn_file_actions_adddup2(&actions, input.read_end.get(), STDIN_FILENO);
    } else {
        // Without a pipe, a child that reads standard input sees end of input at once.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (output.write_end) {
        posix_spawn_file_actions_adddup2(&actions, output.write_end.get(), STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const std::string error_file = options.error_file.empty() ? "/dev/null" : options.error_file.string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The report pipe's write end is duplicated onto the descriptor number the test chose, for
    // example 3, so the child can write lines there.
    if (report.write_end) posix_spawn_file_actions_adddup2(&actions, report.write_end.get(), options.report_fd);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0]; an empty argv is never spawned and leaves pid_ at
    // -1.
    if (!argv.empty() && argv[0] != nullptr &&
        posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);

    // Only the parent's ends are kept; the child's ends close when the Pipe locals are destroyed,
    // so read_all_output sees end of stream once the child closes its output, and the child sees
    // end of input after close_input.
    input_ = std::move(input.write_end);
    output_ = std::move(output.read_end);
    report_ = std::move(report.read_end);
}

ChildProcess::~ChildProcess() {
    // Closing input first lets a child waiting on standard input end on its own; a child still
    // alive is then killed and reaped so none outlives the test.
    input_.reset();
    if (running()) {
        ::kill(pid_, SIGKILL);
        (void)wait_for_exit(std::chrono::seconds(60));
    }
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds limit) {
    // A cached exit code is returned without calling waitpid again, since that child was already
    // reaped.
    if (exit_code_ || pid_ <= 0) return exit_code_;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG answers 0 while the child runs; the loop checks every 2 ms until the deadline,
        // so a zero limit returns almost at once.
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return exit_code_;
        }
        // A waitpid error other than an interrupted call, such as no such child, ends the wait
        // with nothing.
        if (ended < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Checking also reaps a child that has ended and stores its exit code.
bool ChildProcess::running() { return pid_ > 0 && !wait_for_exit(std::chrono::milliseconds(0)); }

void ChildProcess::send_signal(int signal) {
    if (running()) ::kill(pid_, signal);
}

// Loops until every byte is taken, since a pipe may accept part of a write; writing to an ended
// child gives false rather than ending the test, because the constructor ignores SIGPIPE.
bool ChildProcess::write_input(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(input_.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void ChildProcess::close_input() { input_.reset(); }

std::optional<std::string> ChildProcess::read_output(std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string bytes;
    // Each read asks for at most the bytes still missing; end of stream or the deadline before
    // `count` bytes yields nothing and drops what was read.
    while (bytes.size() < count) {
        if (!read_some(output_.get(), bytes, deadline, count - bytes.size())) return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> ChildProcess::read_all_output(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string bytes;
    while (read_some(output_.get(), bytes, deadline)) {
    }
    // read_some returns false both at end of stream and at the deadline, so the clock tells them
    // apart and output that ended in time is returned whole.
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    return bytes;
}

std::optional<std::string> ChildProcess::read_report_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string bytes;
    while (bytes.find('\n') == std::string::npos) {
        if (!read_some(report_.get(), bytes, deadline)) return std::nullopt;
    }
    return bytes.substr(0, bytes.find('\n'));
}

// The input is written and then closed so a child reading to end of input can finish; a child that
// does not end within `limit` is killed and reaped by the destructor.
std::optional<int> run_child(const ChildOptions& options, std::string_view input, std::chrono::milliseconds limit) {
    ChildProcess child(options);
    if (!child.started()) return std::nullopt;
    if (options.pipe_input) {
        child.write_input(input);
        child.close_input();
    }
    return child.wait_for_exit(limit);
}

}  // namespace qvn::test
