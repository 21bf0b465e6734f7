/*
 * Asks a yes/no question through zenity or kdialog. It requires a display, takes the first of the
 * two tools found in PATH and builds that tool's arguments. It then runs the tool to its end and
 * reads the answer from the exit code. Each step that cannot go on returns a sentence as the
 * failure.
 */
#include "installer/dialog_tool.hpp"

#include <vector>

#include "platform/env_var.hpp"
#include "platform/processes/child_run.hpp"
#include "platform/processes/program_path.hpp"

namespace qvn {
namespace {

bool has_display() {
    // Either an X11 or a Wayland display counts; an empty value counts as unset.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const auto value = environment_variable(name);
        if (value && !value->empty()) return true;
    }
    return false;
}

struct DialogTool {
    std::string name;  // "zenity" or "kdialog"
    std::filesystem::path program;
};

// zenity or kdialog, whichever is installed first in the folders of PATH.
Result<DialogTool> dialog_tool() {
    if (!has_display()) return fail("There is no display to ask on; run with --silent to go on without questions.");
    const std::string path_variable = environment_variable("PATH").value_or("");
    // zenity is tried first, so it wins when both tools are installed.
    for (const char* tool : {"zenity", "kdialog"}) {
        if (auto program = find_program(tool, path_variable)) return DialogTool{tool, std::move(*program)};
    }
    return fail("Neither zenity nor kdialog is installed to ask; run with --silent to go on without questions.");
}

// Runs the tool to its end: its exit code (-1 for a signal) and what it printed.
Result<ChildRun> run_dialog(const DialogTool& tool, std::vector<std::string> arguments) {
    ChildCommand command;
    command.program = tool.program;
    command.arguments = std::move(arguments);
    auto run = run_to_end(command);
    if (!run) return fail(tool.name + ": " + run.error().text);
    return std::move(*run);
}

std::vector<std::string> question_arguments(const std::string& tool, const Question& question) {
    if (tool == "zenity") {
        // zenity takes each option and its value as one name=value argument.
        std::vector<std::string> arguments = {"--question", "--no-wrap", "--title=" + question.title,
                                              "--text=" + question.text};
        if (!question.yes_label.empty()) arguments.push_back("--ok-label=" + question.yes_label);
        if (!question.no_label.empty()) arguments.push_back("--cancel-label=" + question.no_label);
        return arguments;
    }
    // kdialog takes each option and its value as separate arguments, with --yesno and the text
    // last. Example: with empty labels the arguments are --title, the title, --yesno, the text.
    std::vector<std::string> arguments = {"--title", question.title};
    if (!question.yes_label.empty()) arguments.insert(arguments.end(), {"--yes-label", question.yes_label});
    if (!question.no_label.empty()) arguments.insert(arguments.end(), {"--no-label", question.no_label});
    arguments.insert(arguments.end(), {"--yesno", question.text});
    return arguments;
}

}  // namespace

Result<bool> ask_question(const Question& question) {
    const auto tool = dialog_tool();
    if (!tool) return fail(tool.error());
    const auto run = run_dialog(*tool, question_arguments(tool->name, question));
    if (!run) return fail(run.error());
    // Exit code 0 means yes and 1 means no. Any other code, including -1 for a signal, is a
    // failure.
    if (exit_code_of(*run) == 0) return true;
    if (exit_code_of(*run) == 1) return false;
    return fail(tool->name + " could not show the question.");
}

}  // namespace qvn
