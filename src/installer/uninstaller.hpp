#pragma once
// The "--uninstall" role: removes what the install made, asking first unless silent.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "installer/dialog_tool.hpp"
#include "installer/install_places.hpp"

namespace qvn {

struct UninstallSystem {
    std::optional<std::filesystem::path> running_executable;
    std::function<Result<bool>(const Question&)> ask;
    // Asks a running instance to quit; true when one still holds the data folder afterwards.
    std::function<bool(const std::filesystem::path& data_dir)> stop_running_instance;
    // Tells the user why nothing was removed: a notification when started from the desktop entry.
    std::function<void(const std::string& reason)> tell;
};

UninstallSystem uninstall_system_from_process();

extern const Question kUninstallConfirmation;
extern const Question kRemoveDataQuestion;

// Returns the exit code: 0 when done or cancelled, 1 when it could not ask or an instance kept
// running (with the reason told to the user). From the install folder it removes only the names
// the install record there lists, and that folder only when it is then empty; from the data
// folder only the program's own files, and the folder only when it is then empty.
int run_uninstall(bool silent, const InstallPlaces& places, const UninstallSystem& system);

int run_uninstaller_role(std::span<const std::string> arguments);

// Removes the program's own files from the data folder, then the folder when nothing else is left.
void remove_program_data(const std::filesystem::path& data_dir);

}  // namespace qvn
