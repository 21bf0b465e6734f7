#include "ui/dialogs/confirmations.hpp"

#include "ui/main_window/main_app.hpp"

namespace qvn {

// The confirmation bodies come with the dialogs work; until then a pending deletion is dropped
// (nothing is deleted without its confirmation) and the Clear Downloads window stays closed.
void show_delete_confirmation(MainApp& app, const Palette&, std::span<const Download>) { app.delete_confirm.reset(); }

void show_clear_downloads_window(MainApp& app, const Palette&, std::span<const Download>) {
    app.clear_dialog = kClearDialogClosed;
}

}  // namespace qvn
