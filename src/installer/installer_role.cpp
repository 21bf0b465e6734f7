/*
 * Chooses between a command-line install and the setup window. "--silent" installs at once into
 * the default folder and starts the installed program unless "--no-launch" is also given.
 * Otherwise the window opens and is told whether an executable already sits in the default folder.
 */
#include "installer/installer_role.hpp"

#include <algorithm>
#include <cstdio>

#include "installer/run_install.hpp"
#include "installer/setup_window/run_setup_window.hpp"
#include "platform/processes/process.hpp"

namespace qvn {
namespace {

bool has_argument(std::span<const std::string> arguments, std::string_view wanted) {
    return std::ranges::any_of(arguments, [&](const std::string& argument) { return argument == wanted; });
}

int run_silent_install(const InstallOptions& options, bool launch) {
    InstallProgress progress;
    // The progress object exists only because run_install takes one; nothing reads it here.
    const auto installed = run_install(options, progress);
    if (!installed) {
        std::fprintf(stderr, "%s\n", installed.error().c_str());
        return 1;
    }
    if (launch) (void)spawn_detached(*installed, {});
    return 0;
}

}  // namespace

int run_installer_role(std::span<const std::string> arguments) {
    InstallOptions options;
    options.install_dir = install_places_from_environment().default_install_dir;
    if (has_argument(arguments, "--silent")) return run_silent_install(options, !has_argument(arguments, "--no-launch"));
    std::error_code error;
    // An error while checking counts as no existing install, so the window offers a first install.
    const bool is_update = std::filesystem::exists(options.install_dir / kInstalledExecutableName, error);
    return run_setup_window(options, is_update);
}

}  // namespace qvn
