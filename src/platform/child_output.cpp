/*
 * Starts a program with posix_spawn and waits for it, in two forms. run_for_output captures
 * standard output through a pipe; run_and_wait sends all three standard streams to /dev/null and
 * returns only the exit code. Both build a SpawnSetup that resets every signal to its default and
 * blocks none. Both spawn the program by its given path with no PATH search and reap it with
 * wait_for.
 */
#include "platform/child_output.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cerrno>

#include "platform/system_error.hpp"
#include "platform/unique_fd.hpp"

extern char** environ;

namespace qvn {

namespace {

// The child starts with every signal at its default and none blocked, whatever this thread blocks.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t all_signals;
        sigset_t no_signals;
        sigfillset(&all_signals);
        sigemptyset(&no_signals);
        posix_spawnattr_setsigdefault(&attributes, &all_signals);
        posix_spawnattr_setsigmask(&attributes, &no_signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The pointers borrow from the strings passed in, so those strings must live until the spawn call
// returns; argv[0] is the program's path text.
std::vector<char*> make_argv(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

Result<int> wait_for(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return fail(system_error_text(errno));
    }
    // A child ended by a signal reports -1 rather than an exit code; EINTR only retries the wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Result<pid_t> spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    SpawnSetup& setup) {
    // program_text is kept as a local so the argv pointers into it stay valid through posix_spawn.
    const std::string program_text = program.string();
    std::vector<char*> argv = make_argv(program_text, arguments);
    pid_t child = 0;
    const int error = ::posix_spawn(&child, program_text.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) return fail(system_error_text(error));
    return child;
}

}  // namespace

Result<ChildOutput> run_for_output(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) return fail(system_error_text(errno));
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, write_end.get(), 1);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
    Result<pid_t> child = spawn(program, arguments, setup);
    // Closing the parent's write end before reading lets read return 0 once every other holder of
    // it, the child included, has closed it.
    write_end = UniqueFd();
    if (!child) return fail(child.error());
    ChildOutput out;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(read_end.get(), buffer.data(), buffer.size());
        if (got > 0) {
            out.standard_output.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    Result<int> code = wait_for(*child);
    if (!code) return fail(code.error());
    out.exit_code = *code;
    return out;
}

Result<int> run_and_wait(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    // Standard output also goes to /dev/null here, so nothing the child prints shows up in this
    // process's output.
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
    Result<pid_t> child = spawn(program, arguments, setup);
    if (!child) return fail(child.error());
    return wait_for(*child);
}

}  // namespace qvn
