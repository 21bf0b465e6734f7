/*
 * Opens the setup window and builds a SetupApp from the real services plus the window's repaint
 * hook. It then runs a per-frame callback that handles close requests, draws the current page and
 * closes the window once the app asks for it.
 */
#include "installer/setup_window/run_setup_window.hpp"

#include <cstdio>

#include "installer/setup_window/setup_app.hpp"
#include "installer/setup_window/setup_page.hpp"
#include "logo/logo.hpp"
#include "ui/window/window_host.hpp"

namespace qvn {

WindowOptions setup_window_options() {
    WindowOptions window;
    window.title = "Quorvane Setup";
    window.width = 520;
    window.height = 400;
    window.resizable = false;
    window.centered = true;
    window.icon_size = 64;
    window.icon_rgba = render_logo(64, kLogoLight);
    // Close requests from the title bar are held for the frame callback to grant or refuse,
    // instead of closing the window at once.
    window.hold_close_requests = true;
    return window;
}

int run_setup_window(const InstallOptions& options, bool is_update) {
    auto created = WindowHost::create(setup_window_options());
    if (!created) {
        std::fprintf(stderr, "Error: %s\n", created.error().c_str());
        return 1;
    }
    WindowHost& host = **created;
    SetupServices services = default_setup_services();
    services.repaint = host.repaint_callback();
    SetupApp app(options, is_update, std::move(services));
    host.run([&] {
        // A close in the middle of an install waits for the worker to end.
        if (host.take_close_request() && app.may_close()) host.request_close();
        update_setup_window(app, host.dark());
        // Set by the worker after its close delay, or by the Open and Close buttons.
        if (app.close_requested->load()) host.request_close();
    });
    return 0;
}

}  // namespace qvn
