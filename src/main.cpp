// Entry point: dispatches to the program's roles.
#include <algorithm>
#include <string>
#include <vector>

#include "host/download_manager_role.hpp"
#include "host/export_icons.hpp"
#include "host/native_host_role.hpp"
#include "host/roles.hpp"
#include "installer/installer_role.hpp"
#include "installer/uninstaller.hpp"
#include "integration/register_browser_role.hpp"
#include "platform/processes/process.hpp"

int main(int argc, char** argv) {
    // Skips argv[0], the program's own name. The std::min keeps the start at argv when argc is 0,
    // and the vector is then empty.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    // The role comes from the arguments and this executable's path.
    const qvn::Role role = qvn::choose_role(arguments, qvn::current_executable_path());
    switch (role) {
        case qvn::Role::NativeMessagingHost:
            return qvn::run_native_host_role();
        case qvn::Role::ExportIcons:
            return qvn::run_export_icons_role(arguments);
        // ShowOrStart falls through, so it shares the download manager's body with
        // DownloadManager.
        case qvn::Role::ShowOrStart:
        case qvn::Role::DownloadManager:
            return qvn::run_download_manager(arguments);
        case qvn::Role::RegisterBrowser:
            return qvn::run_register_browser_role();
        case qvn::Role::Uninstaller:
            return qvn::run_uninstaller_role(arguments);
        case qvn::Role::Installer:
            return qvn::run_installer_role(arguments);
    }
    // Reached only when `role` holds a value outside the listed enumerators; the process then
    // exits with status 1.
    return 1;
}
