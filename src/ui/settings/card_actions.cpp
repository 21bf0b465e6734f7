/*
 * Carries out the settings cards' button actions on the shared MainApp: each action calls a
 * service from settings_services and records the result in the app, as the cached browser list,
 * the set-up notice or a toast.
 */
#include "ui/settings/card_actions.hpp"

#include "ui/app/main_app.hpp"
#include "ui/settings/video_tools_status.hpp"

namespace qvn {

namespace {

// The toast is stamped with the services' clock rather than the system's, and it replaces any
// toast already showing.
void set_toast(MainApp& app, std::string text) { app.toast = Toast{std::move(text), app.settings_services.now()}; }

}  // namespace

void start_video_engine_update(MainApp& app) {
    app.settings_services.update_video_engine();
    set_toast(app, std::string(kCheckingVideoEngine));
}

const std::vector<InstalledBrowser>& detected_browsers(MainApp& app) {
    // Detection runs only once per run; a detect_browsers service, when set, takes the place of
    // the real scan.
    if (!app.detected_browsers) {
        const auto& detect = app.settings_services.detect_browsers;
        app.detected_browsers = detect ? detect() : detect_installed_browsers();
    }
    return *app.detected_browsers;
}

void add_to_browser(MainApp& app, const InstalledBrowser& browser) {
    BrowserSetupOutcome outcome = add_browser_integration(browser, app.engine->data_dir, app.settings_services.browser_setup);
    if (outcome.notice) app.browser_setup_notice = std::move(outcome.notice);
    set_toast(app, std::move(outcome.toast));
}

void copy_notice_path_again(MainApp& app) {
    if (!app.browser_setup_notice) return;
    set_toast(app, copy_notice_path_again(*app.browser_setup_notice, app.settings_services.browser_setup.copy_text));
}

void show_notice_folder(MainApp& app) {
    if (app.browser_setup_notice) app.settings_services.open_folder(app.browser_setup_notice->folder);
}

void dismiss_browser_notice(MainApp& app) { app.browser_setup_notice.reset(); }

void show_data_folder(MainApp& app) { app.settings_services.open_folder(app.engine->data_dir); }

}  // namespace qvn
