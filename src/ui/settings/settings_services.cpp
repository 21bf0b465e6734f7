/*
 * Builds the default browser-setup steps. The running executable's path and the integration
 * registration are real, while starting a program always fails with a message and copying text
 * always reports false.
 */
#include "ui/settings/settings_services.hpp"

#include "integration/host_registration.hpp"

namespace qvn {

BrowserSetupSteps SettingsServices::default_browser_setup_steps() {
    BrowserSetupSteps steps;
    steps.current_executable = running_executable_path;
    steps.register_integration = [](const std::filesystem::path& data_dir, const std::filesystem::path& exe) {
        return register_browser_integration(data_dir, exe);
    };
    steps.start_program = [](const std::filesystem::path&, const std::vector<std::string>&) -> Result<void> {
        return fail("No desktop to start it on");
    };
    steps.copy_text = [](const std::string&) { return false; };
    return steps;
}

}  // namespace qvn
