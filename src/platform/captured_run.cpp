/*
 * Runs a program to its end with its standard output captured. absolute_path_folders splits PATH,
 * and find_program_on_path picks the first executable regular file in those folders. run_captured
 * spawns the program with input and error on /dev/null and output on a pipe, reads the pipe to end
 * of file, then reaps the child.
 */
#include "platform/captured_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/env_var.hpp"
#include "platform/system_error.hpp"
#include "platform/unique_fd.hpp"

extern char** environ;

namespace qvn {
namespace {

// Owns a spawn file-action list so that it is destroyed on every return path; copying is deleted
// because the list is an opaque handle.
struct FileActions {
    posix_spawn_file_actions_t actions{};
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

}  // namespace

std::vector<std::filesystem::path> absolute_path_folders() {
    std::vector<std::filesystem::path> folders;
    const std::string path = environment_variable("PATH").value_or("");
    std::size_t start = 0;
    // Using <= lets the entry after the last colon be read. For example, "a::/bin:" yields a, the
    // empty entry, /bin and another empty entry, and only /bin is kept.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        std::filesystem::path folder = path.substr(start, end - start);
        start = end + 1;
        if (folder.is_absolute()) folders.push_back(std::move(folder));
    }
    return folders;
}

std::optional<std::filesystem::path> find_program_on_path(const std::string& name) {
    for (const auto& folder : absolute_path_folders()) {
        const auto candidate = folder / name;
        std::error_code error;
        // The error_code overload keeps an unreadable folder from throwing; X_OK asks whether this
        // process may run the file.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

Result<CapturedRun> run_captured(const std::string& program, const std::vector<std::string>& arguments) {
    std::string executable = program;
    if (program.find('/') == std::string::npos) {
        const auto found = find_program_on_path(program);
        if (!found) return fail(program + ": " + system_error_text(ENOENT));
        executable = found->string();
    }
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return fail(system_error_text(errno));
    UniqueFd read_end(pipe_ends[0]);
    UniqueFd write_end(pipe_ends[1]);

    FileActions setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    // Both pipe ends carry O_CLOEXEC, but dup2 onto descriptor 1 makes a copy without that flag,
    // so only standard output reaches the child.
    posix_spawn_file_actions_adddup2(&setup.actions, write_end.get(), 1);
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{executable.data()};
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    const int error = posix_spawn(&child, executable.c_str(), &setup.actions, nullptr, argv.data(), environ);
    // The parent's write end must close right after the spawn, or the read loop below would never
    // see end of file.
    write_end.reset();
    if (error != 0) return fail(program + ": " + system_error_text(error));

    CapturedRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(read_end.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return fail(system_error_text(errno));
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace qvn
