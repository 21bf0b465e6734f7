/*
 * Runs the browser-registration role. It finds the running executable and the data folder, makes
 * sure the folder exists, and registers. The outcome becomes console text and an exit code.
 */
#include "integration/register_browser_role.hpp"

#include <cstdio>

#include "integration/host_registration.hpp"
#include "model/data_folder.hpp"
#include "platform/processes/process.hpp"

namespace qvn {

int run_register_browser_role() {
    // An executable path that cannot be found becomes an empty path. Registration still runs with
    // it rather than stopping here.
    const auto executable = current_executable_path().value_or(std::filesystem::path());
    const auto data_folder = resolve_data_folder();
    // A failure here shows up as the registration's own error.
    (void)create_data_folder(data_folder);
    const auto registered = register_browser_integration(data_folder, executable);
    if (!registered) {
        std::fprintf(stderr, "%s\n", registered.error().c_str());
        return 1;
    }
    std::printf("%s\n", registered->c_str());
    return 0;
}

}  // namespace qvn
