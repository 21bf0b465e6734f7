#pragma once
// The whole install procedure: a first install and an update alike.

#include <filesystem>
#include <functional>
#include <optional>

#include "installer/install_options.hpp"
#include "installer/install_places.hpp"
#include "platform/result.hpp"

namespace qvn {

// What the procedure needs of the running program; the real ones by default.
struct InstallSystem {
    std::optional<std::filesystem::path> running_executable;
    std::function<void(const std::filesystem::path& data_dir)> stop_running_instance;
    std::function<bool()> system_prefers_dark = [] { return false; };
};

InstallSystem install_system_from_process();

// Closes a running instance, copies the running executable into the install folder as
// "quorvane", writes the extension folder and the icon, the desktop entries and the install
// record, and registers the browser integration when asked. Returns the installed executable's
// path or one error text; steps done before a failure stay done.
Result<std::filesystem::path> run_install(const InstallOptions& options, InstallProgress& progress,
                                          const InstallPlaces& places, const InstallSystem& system);
Result<std::filesystem::path> run_install(const InstallOptions& options, InstallProgress& progress);

}  // namespace qvn
