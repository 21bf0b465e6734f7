/*
 * Opens and draws the New Download modal. The dialog is held in app.new_download, so its presence
 * is the open state: open_new_download_dialog sets it, and show_new_download_window clears it once
 * the user closes or dismisses the window.
 */
#include "ui/dialogs/new_download_window.hpp"

#include "imgui.h"
#include "ui/dialogs/modal_frame.hpp"
#include "ui/main_window/main_app.hpp"
#include "ui/main_window/panel_frame.hpp"
#include "ui/widgets.hpp"

namespace qvn {

void open_new_download_dialog(MainApp& app, const std::optional<PendingRequest>& request) {
    NewDownloadDialog dialog;
    if (request) {
        dialog.link_text = request->request.url;
        if (request->request.filename) dialog.file_name_text = *request->request.filename;
        // An empty source from the request becomes "manual", the same value a default-built dialog
        // holds.
        dialog.source = request->source.empty() ? "manual" : request->source;
    }
    app.new_download = std::move(dialog);
}

void show_new_download_window(MainApp& app, const Palette& palette) {
    if (!app.new_download) return;
    bool close = false;
    const bool dismissed = show_modal_dialog("new-download", palette, 380.0f, [&] {
        text_item(ui_font(kBoldFamily, 16.0f), palette.text, "New Download");
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        add_text_label(palette, "Adding downloads by hand comes in a later version of Quorvane.");
        if (!app.new_download->link_text.empty()) add_text_label(palette, app.new_download->link_text);
        ImGui::Dummy(ImVec2(0.0f, 12.0f));
        close = show_action_button(palette, "Close", ButtonKind::Secondary).clicked;
    });
    // Either the Close button or the modal's own dismissal ends the dialog; the next call then
    // returns at the first check.
    if (close || dismissed) app.new_download.reset();
}

}  // namespace qvn
