/*
 * Removes an installation in a fixed order: it confirms unless silent, stops any running instance
 * and gives up if that instance keeps the data folder, then deletes the browser host
 * registrations, the desktop entries and the extension folder, optionally the user's data, and
 * last the install folder's recorded names. Every deletion goes through the quiet helpers, which
 * drop errors so one path that cannot be removed does not stop the rest. UninstallSystem carries
 * the process-facing parts (asking, telling, stopping, the executable path) as values, so
 * run_uninstall can be driven with substitutes. The install folder is touched only when the record
 * beside the running executable names that same folder.
 */
#include "installer/uninstaller.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/instance/instance_lock.hpp"
#include "host/instance/stop_instance.hpp"
#include "installer/executable_copy.hpp"
#include "installer/install_record.hpp"
#include "platform/desktop/desktop_notification.hpp"
#include "platform/processes/process.hpp"

namespace qvn {

// Asked first when not silent; a false answer ends run_uninstall with exit code 0 before anything
// is removed.
const Question kUninstallConfirmation = {"Uninstall Quorvane",
                                         "Remove Quorvane from this computer? Files you downloaded are kept.",
                                         "Uninstall", "Cancel"};
// Asked only when not silent, after the host registrations, desktop entries and extension folder
// are gone; a failed ask counts as no, so the data is kept.
const Question kRemoveDataQuestion = {"Uninstall Quorvane", "Also remove your download list and settings?", "", ""};

namespace {

// The error_code overload is used and its result dropped, so a missing path or a refused removal
// is skipped without throwing.
void remove_all_quietly(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

// symlink_status looks at a link itself, so a link to a folder is removed as a file, while a real
// folder is left in place.
void remove_file_quietly(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        std::filesystem::remove(path, error);
    }
}

// The folder is removed only when is_empty succeeded and reported it empty, so a folder that could
// not be read is kept.
void remove_empty_folder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_empty(folder, error) && !error) std::filesystem::remove(folder, error);
}

// A name the record may list: one plain entry of the install folder.
bool is_plain_name(const std::string& name) {
    // Refusing ".", ".." and any '/' keeps folder / name inside the install folder; a listed
    // "../x" or "a/b" is skipped.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Matches the three program folders, the instance lock, anything starting with state.json or
// ipc.port (suffixed variants too), and media-*.path files; every other entry belongs to the user
// and stays.
bool is_program_data_name(const std::string& name) {
    static constexpr const char* kFolders[] = {"tools", "native-messaging", "browser-extension"};
    if (std::ranges::any_of(kFolders, [&](const char* folder) { return name == folder; })) return true;
    if (name == kInstanceLockFileName) return true;
    if (name.starts_with("state.json") || name.starts_with("ipc.port")) return true;
    return name.starts_with("media-") && name.ends_with(".path");
}

bool instance_holds_folder(const std::filesystem::path& data_dir) {
    // Without a lock file nobody runs there, and trying the lock would leave one behind.
    std::error_code error;
    if (!std::filesystem::exists(data_dir / kInstanceLockFileName, error)) return false;
    auto lock = lock_data_folder(data_dir);
    // Only a HeldElsewhere failure means another process owns the folder; a lock that succeeds, or
    // fails any other way, counts as free.
    return !lock && lock.error() == LockFailure::HeldElsewhere;
}

// The install folder's record, when it lies beside the running executable and names that folder.
std::optional<InstallRecord> record_of(const std::filesystem::path& folder) {
    auto record = read_install_record(folder / kInstallRecordName);
    // A record whose install_location resolves elsewhere is ignored, so a record copied into
    // another folder removes nothing there.
    if (!record || !same_file(record->install_location, folder)) return std::nullopt;
    return record;
}

}  // namespace

// Entries are collected before any removal because deleting during a directory_iterator walk
// leaves the walk unspecified; an iteration error stops collection with what was found so far.
void remove_program_data(const std::filesystem::path& data_dir) {
    std::error_code error;
    std::vector<std::filesystem::path> own;
    for (std::filesystem::directory_iterator it(data_dir, error), end; !error && it != end; it.increment(error)) {
        if (is_program_data_name(it->path().filename().string())) own.push_back(it->path());
    }
    for (const auto& path : own) remove_all_quietly(path);
    remove_empty_folder(data_dir);
}

UninstallSystem uninstall_system_from_process() {
    UninstallSystem system;
    system.running_executable = current_executable_path();
    system.ask = ask_question;
    system.stop_running_instance = [](const std::filesystem::path& data_dir) {
        stop_running_instance(data_dir);
        // The instance lets go of the folder when its process has ended.
        for (int tries = 0; tries < 50 && instance_holds_folder(data_dir); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The final check decides the result: true means the folder is still held and the caller
        // must remove nothing.
        return instance_holds_folder(data_dir);
    };
    system.tell = [](const std::string& reason) { tell_user("Quorvane was not uninstalled", reason); };
    return system;
}

int run_uninstall(bool silent, const InstallPlaces& places, const UninstallSystem& system) {
    if (!silent) {
        const auto answer = system.ask(kUninstallConfirmation);
        // A failure to ask is reported and exits 1 before any removal.
        if (!answer) {
            system.tell(answer.error());
            return 1;
        }
        if (!*answer) return 0;
    }
    // Nothing has been deleted yet, so an instance that will not quit leaves the installation
    // whole.
    if (system.stop_running_instance(places.data_dir)) {
        system.tell("Quorvane is still running and did not close, so nothing was removed. Quit it and uninstall again.");
        return 1;
    }

    // Each browser's copy of the host manifest goes first, then the manifest folder kept in the
    // data folder.
    for (const auto& copy : host_manifest_copies(places.browser_roots)) remove_file_quietly(copy.file);
    remove_all_quietly(places.data_dir / "native-messaging");

    // Without a known executable path the folder stays empty, no record is read, and nothing in
    // the install folder is removed.
    const auto folder = system.running_executable ? system.running_executable->parent_path() : std::filesystem::path();
    const auto record = folder.empty() ? std::nullopt : record_of(folder);

    if (places.applications_dir) remove_file_quietly(*places.applications_dir / kDesktopEntryName);
    if (places.desktop_dir) remove_file_quietly(*places.desktop_dir / kDesktopEntryName);
    // The extension folder goes now, before the data question, but only when the record lists it.
    if (record && std::ranges::count(record->installed_names, std::string(kExtensionFolderName)) > 0) {
        remove_all_quietly(folder / kExtensionFolderName);
    }

    if (!silent) {
        const auto remove_data = system.ask(kRemoveDataQuestion);
        if (remove_data && *remove_data) remove_program_data(places.data_dir);
    }

    // Last, only the recorded plain names are removed; files the user added keep the folder in
    // place.
    if (record) {
        for (const auto& name : record->installed_names) {
            if (is_plain_name(name)) remove_all_quietly(folder / name);
        }
        remove_empty_folder(folder);
    }
    return 0;
}

int run_uninstaller_role(std::span<const std::string> arguments) {
    // "--silent" counts wherever it appears among the arguments.
    const bool silent = std::ranges::count(arguments, std::string("--silent")) > 0;
    return run_uninstall(silent, install_places_from_environment(), uninstall_system_from_process());
}

}  // namespace qvn
