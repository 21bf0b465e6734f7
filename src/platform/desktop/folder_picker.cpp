/*
 * Lets the user pick a folder by running zenity or, when zenity is not found, kdialog from the
 * given PATH. It builds each tool's arguments from the request and reads the chosen path from the
 * tool's output. The run happens on the calling thread and blocks until the user answers.
 */
#include "platform/desktop/folder_picker.hpp"

#include <vector>

#include "platform/env_var.hpp"
#include "platform/processes/child_run.hpp"
#include "platform/processes/program_path.hpp"

namespace qvn {
namespace {

std::vector<std::string> zenity_arguments(const FolderPickerRequest& request) {
    std::vector<std::string> arguments = {"--file-selection", "--directory"};
    if (!request.title.empty()) arguments.push_back("--title=" + request.title);
    if (!request.start.empty()) {
        // A trailing slash opens the folder itself rather than selecting it in its parent.
        std::string start = request.start.string();
        // request.start is not empty here, so back() is valid.
        if (start.back() != '/') start += '/';
        arguments.insert(arguments.end(), {"--filename", start});
    }
    return arguments;
}

std::vector<std::string> kdialog_arguments(const FolderPickerRequest& request) {
    std::vector<std::string> arguments;
    // kdialog's title option goes before the mode option.
    if (!request.title.empty()) arguments.insert(arguments.end(), {"--title", request.title});
    arguments.push_back("--getexistingdirectory");
    if (!request.start.empty()) arguments.push_back(request.start.string());
    return arguments;
}

}  // namespace

FolderPick run_folder_picker(const FolderPickerRequest& request, std::string_view path_variable) {
    ChildCommand command;
    if (auto zenity = find_program("zenity", path_variable)) {
        command.program = std::move(*zenity);
        command.arguments = zenity_arguments(request);
    } else if (auto kdialog = find_program("kdialog", path_variable)) {
        command.program = std::move(*kdialog);
        command.arguments = kdialog_arguments(request);
    } else {
        return fail(std::string(kNoFolderPicker));
    }
    const auto run = run_to_end(command);
    // The tool was found but could not be started. Apart from both tools being missing, this is
    // the only failure.
    if (!run) return fail("Couldn't open a folder picker: " + run.error().text);
    // Any nonzero exit, as on a cancel, means nothing was chosen.
    if (exit_code_of(*run) != 0) return std::optional<std::filesystem::path>();
    std::string chosen = run->out;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    // Output that is empty or not an absolute path also means nothing was chosen, so callers only
    // ever receive absolute paths.
    if (chosen.empty() || chosen.front() != '/') return std::optional<std::filesystem::path>();
    return std::optional<std::filesystem::path>(std::move(chosen));
}

FolderPick run_folder_picker(const FolderPickerRequest& request) {
    // With PATH unset, /usr/bin and /bin are searched.
    return run_folder_picker(request, environment_variable("PATH").value_or("/usr/bin:/bin"));
}

}  // namespace qvn
