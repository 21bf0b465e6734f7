/*
 * Shows two modal dialogs over the main window and carries out their answers. The delete
 * confirmation acts on the download whose id is in app.delete_confirm, and Clear Downloads removes
 * every Completed and Failed download, optionally with its files. Both draw through
 * show_modal_dialog and pass whether they are the topmost dialog, so Escape reaches only one. Each
 * keeps its open state in MainApp, reading it at the start of a frame and writing it back at the
 * end. Removing a download also drops the selection when it points at that download.
 */
#include "ui/dialogs/confirmations.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/operations.hpp"
#include "imgui.h"
#include "ui/app/main_app.hpp"
#include "ui/dialogs/modal_frame.hpp"
#include "ui/fonts/fonts.hpp"
#include "ui/app/dialog_stack.hpp"
#include "ui/layout/dialog_layout.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

// Any other selection is left as it is.
void clear_selection_of(MainApp& app, std::uint64_t id) {
    if (app.selection == id) app.selection.reset();
}

}  // namespace

ClearTargets clear_targets(std::span<const Download> downloads) {
    ClearTargets targets;
    // Downloads in any other status are never targets; each list keeps the order of the downloads.
    for (const Download& d : downloads) {
        if (d.status == Status::Completed) targets.completed.push_back(d.id);
        if (d.status == Status::Failed) targets.failed.push_back(d.id);
    }
    return targets;
}

std::string clear_downloads_text(std::size_t completed, std::size_t failed) {
    const std::size_t total = completed + failed;
    // The plural follows the total. Example: 2 finished and 1 failed gives "downloads"; 1 finished
    // and 0 failed gives "download".
    if (total == 0) return "There are no finished or failed downloads to clear.";
    return fmt::format(
        "This removes {} finished and {} failed download{} from the list. Downloads that are running, queued or "
        "paused are not touched.",
        completed, failed, total == 1 ? "" : "s");
}

void show_delete_file_confirm(const Palette& palette, const Download& download, DeleteAnswer& answer) {
    show_dialog_icon(palette.dark, palette.danger, GlyphKind::Trash);
    centered_text(ui_font(kBoldFamily, 16.0f), palette.text, "Delete This File?");
    vertical_space(4.0f);
    body_text(fmt::format("\u201c{}\u201d will be permanently deleted from disk.", download.file_name),
              palette.text_secondary, true);
    vertical_space(16.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 8.0f));
    // When neither button is clicked this frame, the answer stays as it was (None from the
    // caller).
    if (show_action_button(palette, "Delete", ButtonKind::Danger).clicked) answer = DeleteAnswer::Delete;
    if (show_action_button(palette, "Cancel", ButtonKind::Secondary).clicked) answer = DeleteAnswer::Keep;
    ImGui::PopStyleVar();
}

void show_clear_delete_files_toggle(const Palette& palette, bool& on) {
    show_toggle_switch(palette.success, palette.dark, on);
    ImGui::SameLine();
    // The label is centred on the switch; the row stays as high as the switch.
    const float row_height = ImGui::GetItemRectSize().y;
    const FontRef font = body_font();
    const std::string_view label = "Also delete the files from disk";
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // The label is centred vertically against the switch. Example: a row of 24 and a font of 14
    // move the label down by 5; a font taller than the row gives 0 through the max.
    window_painter().text(font.font, font.size, {pos.x, pos.y + std::max(0.0f, (row_height - font.size) / 2.0f)},
                          palette.text, label);
    // The painter draws without making an item, so the Dummy reserves the label's width and the
    // row's height in the layout.
    ImGui::Dummy(ImVec2(detail::text_width(font, label), row_height));
}

void show_delete_confirmation(MainApp& app, const Palette& palette, std::span<const Download> downloads) {
    if (!app.delete_confirm) return;
    const std::uint64_t id = *app.delete_confirm;
    const auto it = std::find_if(downloads.begin(), downloads.end(), [id](const Download& d) { return d.id == id; });
    // The download is gone from the list, so the confirmation closes without asking.
    if (it == downloads.end()) {
        app.delete_confirm.reset();
        return;
    }
    DeleteAnswer answer = DeleteAnswer::None;
    const bool dismissed =
        show_modal_dialog("delete-confirm", palette, 300.0f, topmost_dialog(app) == ModalDialog::DeleteConfirm,
                          [&] { show_delete_file_confirm(palette, *it, answer); });
    // A backdrop click or Escape counts as Keep and closes the confirmation; a button clicked in
    // the same frame takes precedence.
    if (dismissed && answer == DeleteAnswer::None) answer = DeleteAnswer::Keep;
    if (answer == DeleteAnswer::Delete) {
        // true: the file is deleted from disk as well.
        remove_download(app.engine, *app.runtime, id, true);
        clear_selection_of(app, id);
    }
    // With no answer, delete_confirm stays set and the confirmation shows again next frame.
    if (answer != DeleteAnswer::None) app.delete_confirm.reset();
}

void show_clear_downloads_window(MainApp& app, const Palette& palette, std::span<const Download> downloads) {
    if (app.clear_dialog == kClearDialogClosed) return;
    // app.clear_dialog holds the window's state between frames: kClearDialogClosed, 1 for the
    // switch on, otherwise off. The switch edits this local copy, which is written back at the end
    // of the frame.
    bool delete_files = app.clear_dialog == 1;
    const ClearTargets targets = clear_targets(downloads);
    bool clear = false;
    bool close = false;
    const bool dismissed = show_modal_dialog("clear-downloads", palette, 320.0f, topmost_dialog(app) == ModalDialog::ClearDownloads, [&] {
        show_dialog_icon(palette.dark, delete_files ? palette.danger : palette.accent, GlyphKind::Trash);
        text_item(ui_font(kBoldFamily, 16.0f), palette.text, "Clear Downloads");
        vertical_space(4.0f);
        body_text(clear_downloads_text(targets.completed.size(), targets.failed.size()), palette.text_secondary);
        // With nothing to clear there is no switch and only a Close button.
        if (targets.total() > 0) {
            vertical_space(12.0f);
            show_clear_delete_files_toggle(palette, delete_files);
            if (delete_files) {
                vertical_space(4.0f);
                text_item(ui_font(kProportionalFamily, 11.5f), palette.danger, "The downloaded files will be permanently deleted.");
            }
        }
        vertical_space(16.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 8.0f));
        if (targets.total() > 0) {
            clear = show_action_button(palette, "Clear", delete_files ? ButtonKind::Danger : ButtonKind::Primary).clicked;
            close = show_action_button(palette, "Cancel", ButtonKind::Secondary).clicked;
        } else {
            close = show_action_button(palette, "Close", ButtonKind::Secondary).clicked;
        }
        ImGui::PopStyleVar();
    });
    if (clear) {
        // The completed ids are removed first, then the failed ones, each with the switch's choice
        // about the files.
        for (const auto* group : {&targets.completed, &targets.failed}) {
            for (const std::uint64_t id : *group) {
                remove_download(app.engine, *app.runtime, id, delete_files);
                clear_selection_of(app, id);
            }
        }
        app.clear_dialog = kClearDialogClosed;
    } else if (close || dismissed) {
        app.clear_dialog = kClearDialogClosed;
    } else {
        // Still open: the switch position is stored so that it survives to the next frame.
        app.clear_dialog = delete_files ? 1 : 0;
    }
}

}  // namespace qvn
