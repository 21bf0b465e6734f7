/*
 * Runs the install in a fixed order and reports each stage through InstallProgress. It stops a
 * running instance, creates the folder and copies the executable, then writes the extension, icon,
 * desktop entries and install record, and finally registers browser integration. The file places
 * and the process hooks arrive through InstallPlaces and InstallSystem, so the same procedure runs
 * against the real environment or a test setup. Each step returns at its first failure with a
 * single message.
 */
#include "installer/run_install.hpp"

#include <sys/stat.h>

#include <fmt/core.h>

#include "host/instance/stop_instance.hpp"
#include "installer/desktop_entry.hpp"
#include "installer/executable_copy.hpp"
#include "installer/icon_file.hpp"
#include "installer/install_record.hpp"
#include "integration/extension_files.hpp"
#include "integration/file_bytes.hpp"
#include "integration/host_registration.hpp"
#include "model/data_folder.hpp"
#include "platform/dbus/color_scheme_watcher.hpp"
#include "platform/processes/process.hpp"
#include "platform/system_error.hpp"

namespace qvn {
namespace {

// create_directories also succeeds when the folder already exists, so updates pass here unchanged.
Result<void> create_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return fail(os_error_text(error));
    return {};
}

Result<void> write_desktop_entry(const std::filesystem::path& file, const std::string& text) {
    if (auto made = create_folder(file.parent_path()); !made) return made;
    if (const auto error = write_file_bytes(file, text)) return fail(os_error_text(error));
    // Desktops start only entries on the desktop that are executable.
    ::chmod(file.c_str(), 0755);
    return {};
}

}  // namespace

InstallSystem install_system_from_process() {
    InstallSystem system;
    system.running_executable = current_executable_path();
    system.stop_running_instance = [](const std::filesystem::path& data_dir) { stop_running_instance(data_dir); };
    system.system_prefers_dark = [] { return read_system_prefers_dark(); };
    return system;
}

Result<std::filesystem::path> run_install(const InstallOptions& options, InstallProgress& progress,
                                          const InstallPlaces& places, const InstallSystem& system) {
    // Without the running program's own path there is nothing to copy.
    if (!system.running_executable) return fail("The program cannot find its own executable file.");
    const std::filesystem::path& running = *system.running_executable;
    const std::filesystem::path& folder = options.install_dir;
    // A relative or empty folder would land wherever the installer happens to be started.
    if (folder.empty() || !folder.is_absolute()) {
        return fail(fmt::format("The install location must be a full folder path, not \"{}\".", folder.string()));
    }

    set_install_progress(progress, 0.1f, "Closing Quorvane…");
    // The instance is found through the data folder and stopped before anything in the install
    // folder changes.
    if (system.stop_running_instance) system.stop_running_instance(places.data_dir);

    set_install_progress(progress, 0.3f, "Copying files…");
    if (auto made = create_folder(folder); !made) {
        return fail(fmt::format("Can't create {}: {}", folder.string(), made.error()));
    }
    const auto target = folder / kInstalledExecutableName;
    // When the running program already is the installed file, copying it onto itself is skipped.
    if (!same_file(running, target)) {
        if (auto copied = install_executable_copy(running, target); !copied) {
            return fail(fmt::format("Couldn't copy the app: {}", copied.error()));
        }
    }

    set_install_progress(progress, 0.5f, "Adding the browser extension…");
    if (auto written = write_extension_files(folder / kExtensionFolderName); !written) {
        return fail(fmt::format("Couldn't write the extension: {}", os_error_text(written.error())));
    }

    set_install_progress(progress, 0.65f, "Creating shortcuts…");
    // A missing theme callback means the light icon.
    const bool dark = system.system_prefers_dark && system.system_prefers_dark();
    // The icon path is used even when writing it failed, because write_icon_file returns the path
    // either way.
    const auto icon = write_icon_file(folder, dark);
    const std::string entry = build_desktop_entry(target, icon);
    // Without an applications folder no menu entry is made. A failure to write one ends the
    // install.
    if (places.applications_dir) {
        if (auto made = write_desktop_entry(*places.applications_dir / kDesktopEntryName, entry); !made) {
            return fail(fmt::format("Couldn't create a shortcut: {}", made.error()));
        }
    }
    // The desktop copy is optional: unlike the menu entry, a failure to write it is ignored.
    if (options.desktop_shortcut && places.desktop_dir) {
        (void)write_desktop_entry(*places.desktop_dir / kDesktopEntryName, entry);
    }

    InstallRecord record;
    record.display_icon = icon.string();
    record.install_location = folder.string();
    record.executable = target.string();
    // The size is measured on the copied target, and is 0 when it cannot be read.
    record.estimated_size_kib = estimated_size_kib(target);
    // These are the only names in the install folder that the uninstaller may remove. Desktop
    // entries live outside the folder and are not listed.
    record.installed_names = {kInstalledExecutableName, kExtensionFolderName, icon.filename().string(),
                              kInstallRecordName};
    if (const auto error = write_file_bytes(folder / kInstallRecordName, install_record_text(record))) {
        return fail(os_error_text(error));
    }

    // With integration turned off, progress jumps from 0.65 straight to 1.0.
    if (options.browser_integration) {
        set_install_progress(progress, 0.85f, "Setting up browser integration…");
        (void)create_data_folder(places.data_dir);
        // The data folder is created first and its result ignored; registration reports its own
        // error.
        if (auto registered = register_browser_integration(places.data_dir, target, places.browser_roots);
            !registered) {
            return fail(registered.error());
        }
    }

    set_install_progress(progress, 1.0f, "Installed");
    return target;
}

Result<std::filesystem::path> run_install(const InstallOptions& options, InstallProgress& progress) {
    // Uses the real places and process hooks.
    return run_install(options, progress, install_places_from_environment(), install_system_from_process());
}

}  // namespace qvn
