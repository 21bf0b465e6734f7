#include "ui/popups/popup_mode.hpp"

#include "ui/dialogs/new_download_dialog.hpp"
#include "ui/dialogs/new_download_window.hpp"
#include "ui/main_window/main_app.hpp"

namespace qvn {

// Requests stay parked in the engine until the popups that answer them are built.
bool may_pop_add_request(const MainApp&, const PendingRequest&, const Settings&) { return false; }

void open_for_request(MainApp& app, PendingRequest request, const Settings&) {
    open_new_download_dialog(app, std::move(request));
}

// Until the popup bodies exist, a popup state ends at once and the window keeps its shape.
bool show_popup_window(MainApp& app, const Palette&, FrameServices&) {
    app.quick_download.reset();
    app.finish_popup.reset();
    app.popup_mode = false;
    return false;
}

}  // namespace qvn
