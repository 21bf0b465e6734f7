/*
 * Process-level helpers built on Linux and POSIX calls. spawn_detached builds its spawn attributes
 * and file actions in a SpawnSetup, which destroys them on every return; the others each wrap one
 * system call.
 */
#include "platform/processes/process.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <system_error>

#include "platform/system_error.hpp"

extern char** environ;

namespace qvn {

namespace {

// Frees the spawn attributes and file actions however the spawn ends.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::optional<std::filesystem::path> current_executable_path() {
    std::error_code error;
    // On Linux /proc/self/exe links to the running binary; the error_code overload reports failure
    // instead of throwing.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    return path;
}

Result<pid_t> spawn_detached(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    SpawnSetup setup;
    sigset_t all_signals;
    sigfillset(&all_signals);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    // Every signal goes back to its default action under an empty mask, so signals that this
    // process ignores or blocks, such as those TerminationSignals blocks, do not carry over.
    posix_spawnattr_setsigdefault(&setup.attributes, &all_signals);
    posix_spawnattr_setsigmask(&setup.attributes, &no_signals);
    // SETSID puts the child in a new session, away from this process's group and terminal.
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);

    std::string program_text = program.string();
    std::vector<char*> argv;
    argv.push_back(program_text.data());
    // argv needs non-const char pointers, so the arguments are copied into strings this function
    // owns.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    int error = posix_spawn(&child, program_text.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    // posix_spawn returns the error number itself rather than setting errno.
    if (error != 0) return fail(system_error_text(error));
    return child;
}

void reap_children_automatically() { std::signal(SIGCHLD, SIG_IGN); }

void set_current_thread_name(const char* name) {
    // 16 bytes hold the 15-byte Linux limit plus the terminating zero; copying at most 15 leaves
    // the last byte zero.
    char shortened[16] = {};
    std::strncpy(shortened, name, sizeof shortened - 1);
    pthread_setname_np(pthread_self(), shortened);
}

void release_free_memory() { malloc_trim(0); }

void end_process_now(int code) { ::_exit(code); }

}  // namespace qvn
