/*
 * Tells the user a message by running notify-send with a ten-second deadline, and writes it to
 * standard error instead when standard error is a terminal or the notification could not be shown.
 */
#include "platform/desktop/desktop_notification.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/env_var.hpp"
#include "platform/processes/child_run.hpp"
#include "platform/processes/program_path.hpp"

namespace qvn {

namespace {

// notify-send returns once the notification server has it; a server that never answers must not
// hold the program.
constexpr std::chrono::seconds kNotifyLimit{10};

}  // namespace

bool show_desktop_notification(const std::string& summary, const std::string& body, std::string_view path_variable) {
    const auto program = find_program("notify-send", path_variable);
    if (!program) return false;
    ChildCommand command;
    command.program = *program;
    command.arguments = {"--app-name=Quorvane", summary, body};
    const auto run = run_to_end(command, std::chrono::steady_clock::now() + kNotifyLimit);
    // A run that could not be done, or a nonzero exit, counts as not shown, and tell_user then
    // falls back to standard error.
    return run && exit_code_of(*run) == 0;
}

void tell_user(const std::string& summary, const std::string& text) {
    // When standard error is a terminal the user can already read it, so no notification is tried.
    // With PATH unset, /usr/bin and /bin are searched.
    if (::isatty(STDERR_FILENO) == 0 &&
        show_desktop_notification(summary, text, environment_variable("PATH").value_or("/usr/bin:/bin"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace qvn
