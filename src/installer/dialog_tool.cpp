#include "installer/dialog_tool.hpp"

#include <vector>

#include "platform/captured_run.hpp"
#include "platform/env_var.hpp"

namespace qvn {
namespace {

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const auto value = environment_variable(name);
        if (value && !value->empty()) return true;
    }
    return false;
}

// "zenity" or "kdialog", whichever is installed first.
Result<std::string> dialog_tool() {
    if (!has_display()) return fail("There is no display to ask on; run with --silent to go on without questions.");
    for (const char* tool : {"zenity", "kdialog"}) {
        if (find_program_on_path(tool)) return std::string(tool);
    }
    return fail("Neither zenity nor kdialog is installed to ask; run with --silent to go on without questions.");
}

std::vector<std::string> question_arguments(const std::string& tool, const Question& question) {
    if (tool == "zenity") {
        std::vector<std::string> arguments = {"--question", "--no-wrap", "--title=" + question.title,
                                              "--text=" + question.text};
        if (!question.yes_label.empty()) arguments.push_back("--ok-label=" + question.yes_label);
        if (!question.no_label.empty()) arguments.push_back("--cancel-label=" + question.no_label);
        return arguments;
    }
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
    const auto run = run_captured(*tool, question_arguments(*tool, question));
    if (!run) return fail(run.error());
    if (run->exit_code == 0) return true;
    if (run->exit_code == 1) return false;
    return fail(*tool + " could not show the question.");
}

std::optional<std::filesystem::path> pick_folder(const std::string& title) {
    const auto tool = dialog_tool();
    if (!tool) return std::nullopt;
    const std::vector<std::string> arguments =
        *tool == "zenity" ? std::vector<std::string>{"--file-selection", "--directory", "--title=" + title}
                          : std::vector<std::string>{"--title", title, "--getexistingdirectory"};
    const auto run = run_captured(*tool, arguments);
    if (!run || run->exit_code != 0) return std::nullopt;
    std::string picked = run->output;
    while (!picked.empty() && (picked.back() == '\n' || picked.back() == '\r')) picked.pop_back();
    if (picked.empty() || picked.front() != '/') return std::nullopt;
    return std::filesystem::path(picked);
}

}  // namespace qvn
