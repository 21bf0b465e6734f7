/*
 * Checks the dialogs from the top of the drawing order down, so the first open one found is the
 * one drawn on top.
 */
#include "ui/app/dialog_stack.hpp"

namespace qvn {

ModalDialog topmost_dialog(const MainApp& app) {
    if (app.quit_confirm_open) return ModalDialog::QuitConfirm;
    if (app.clear_dialog != kClearDialogClosed) return ModalDialog::ClearDownloads;
    if (app.delete_confirm) return ModalDialog::DeleteConfirm;
    if (app.new_download) return ModalDialog::NewDownload;
    return ModalDialog::None;
}

}  // namespace qvn
