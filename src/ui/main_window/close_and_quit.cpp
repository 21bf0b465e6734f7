/*
 * Handles closing and quitting the main window, the tray commands, the engine's quit and notice
 * flags, and the keyboard shortcuts. A close request goes through decide_close, which cancels an
 * open popup, hides the window to the tray, asks for confirmation, or ends the loop.
 * let_close_through sets quit_allowed before ending the loop. The quit confirmation only sets
 * flags while it is open. handle_keyboard passes Ctrl+N and the paste shortcut to the new-download
 * dialog.
 */
#include "ui/main_window/close_and_quit.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/operations.hpp"
#include "imgui.h"
#include "ui/clipboard/paste_shortcut.hpp"
#include "ui/dialogs/modal_frame.hpp"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/app/dialog_stack.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/frame_rules.hpp"
#include "ui/main_window/list/list_filter.hpp"
#include "ui/painting/icon_images.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/window/input_keys.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

void let_close_through(MainApp& app, FrameServices& services) {
    // Recorded in the app, so a close request that comes after this has quit_allowed set in its
    // CloseSituation.
    app.quit_allowed = true;
    services.end_loop();
}

void bring_to_front(MainApp& app, FrameServices& services) {
    app.hidden = false;
    services.window.restore();
    services.window.show();
    services.window.focus();
}

}  // namespace

void handle_close_request(MainApp& app, bool close_requested, std::size_t active, FrameServices& services) {
    if (!close_requested) return;
    // The situation holds: whether quitting is already allowed, whether a quick-download or finish
    // popup is open, whether a tray icon is present, and how many downloads are active.
    const CloseSituation situation{app.quit_allowed, app.quick_download.has_value() || app.finish_popup.has_value(),
                                   app.tray_commands != nullptr && app.tray_commands->present(), active};
    switch (decide_close(situation)) {
        case CloseDecision::CancelForPopup:
            handle_popup_close_request(app, true);
            break;
        case CloseDecision::HideToTray:
            services.window.hide();
            app.hidden = true;
            break;
        case CloseDecision::AskToQuit:
            app.quit_confirm_open = true;
            break;
        case CloseDecision::Close:
            services.end_loop();
            break;
    }
}

void handle_popup_close_request(MainApp& app, bool close_requested) {
    if (!close_requested) return;
    if (app.quick_download) {
        // The quick-download popup is cancelled through a flag that the next frame acts on; the
        // finish popup is simply dropped.
        app.quick_cancel_requested = true;
    } else {
        app.finish_popup.reset();
    }
    // The next frame cancels the popup or gives the window its shape back; nothing else may come.
    ui_services().repaint.request_repaint();
}

void handle_tray_commands(MainApp& app, std::span<const Download> downloads, FrameServices& services) {
    if (!app.tray_commands) return;
    const std::vector<TrayCommand> commands = app.tray_commands->receive_all();
    const SteadyTime now = services.now();
    // The tooltip is refreshed at most once every two seconds. If the stored time is later than
    // now, it is not refreshed at all.
    if (now > app.tooltip_updated_at && now - app.tooltip_updated_at > std::chrono::seconds(2)) {
        app.tooltip_updated_at = now;
        app.tray_commands->set_tooltip(tray_tooltip_text(downloads));
    }
    // Commands run in the order they were received, so a ShowWindow followed by Quit still quits.
    for (const TrayCommand command : commands) {
        switch (command) {
            case TrayCommand::ShowWindow:
                app.hidden = false;
                services.window.show();
                services.window.restore();
                services.window.focus();
                break;
            case TrayCommand::PauseOrResumeAll:
                // When any download is active, all are paused; otherwise all are resumed.
                active_count(downloads) > 0 ? pause_all(*app.engine) : resume_all(*app.engine);
                break;
            case TrayCommand::Quit:
                let_close_through(app, services);
                break;
        }
    }
}

void show_quit_confirmation(MainApp& app, const Palette& palette, std::size_t active, FrameServices& services) {
    if (!app.quit_confirm_open) return;
    bool quit = false;
    bool cancel = false;
    // The dialog handles keys only when it is the topmost dialog; it returns true when it was
    // dismissed without a button.
    const bool dismissed = show_modal_dialog("quit-confirm", palette, 300.0f, topmost_dialog(app) == ModalDialog::QuitConfirm, [&] {
        const ImVec2 start = ImGui::GetCursorScreenPos();
        const float width = ImGui::GetContentRegionAvail().x;
        const float cx = start.x + width / 2.0f;
        paint_app_icon(ImGui::GetWindowDrawList(), {cx - 28.0f, start.y + 5.0f}, {cx + 28.0f, start.y + 61.0f}, palette.dark);
        ImGui::Dummy(ImVec2(width, 66.0f));
        text_item(ui_font(kBoldFamily, 16.0f), palette.text, "Quit Quorvane?");
        vertical_space(4.0f);
        body_text(quit_confirmation_text(active), palette.text_secondary);
        vertical_space(16.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 8.0f));
        quit = show_action_button(palette, "Quit", ButtonKind::Primary).clicked;
        cancel = show_action_button(palette, "Cancel", ButtonKind::Secondary).clicked;
        ImGui::PopStyleVar();
    });
    // Quit wins if both buttons report a click in the same frame.
    if (quit) {
        app.quit_confirm_open = false;
        let_close_through(app, services);
    } else if (cancel || dismissed) {
        app.quit_confirm_open = false;
    }
}

void take_engine_flags(MainApp& app, FrameServices& services) {
    bool quit = false;
    std::optional<std::string> notice;
    {
        std::lock_guard lock(app.engine->state_mutex);
        // The exchanges read the flags and clear them while the lock is held, so each request and
        // each notice is acted on only once.
        quit = std::exchange(app.engine->state.quit_requested, false);
        notice = std::exchange(app.engine->state.load_notice, std::nullopt);
    }
    if (quit) let_close_through(app, services);
    // A notice stays on screen longer than a normal toast because its start time is moved
    // kNoticeExtraTime into the future.
    if (notice) app.toast = Toast{std::move(*notice), services.now() + kNoticeExtraTime};
}

void show_window_on_request(MainApp& app, bool show_window, FrameServices& services) {
    if (show_window) bring_to_front(app, services);
}

void handle_keyboard(MainApp& app, FrameServices& services, std::optional<std::string> text_field_paste) {
    ImGuiIO& io = ImGui::GetIO();
    // With repeat off, holding Ctrl+N opens the dialog only once. Clearing the key hides the press
    // from any code that runs later in this frame.
    if (io.KeyCtrl && ImGui::IsKeyPressed(kKeyN, false)) {
        io.KeysDown[kKeyN] = false;  // consumed
        open_new_download_dialog(app, std::nullopt);
    }
    // Key events reach only the focused window, so a shown window with Ctrl+V down has the focus.
    // A text field that is being edited takes the paste itself.
    PasteShortcutFrame paste;
    paste.window_focused = !app.hidden;
    paste.ctrl_down = io.KeyCtrl;
    paste.v_down = io.KeysDown[kKeyV];
    paste.toolkit_has_paste = io.WantTextInput;
    paste.paste_event = std::move(text_field_paste);
    paste.widget_focused = ImGui::IsAnyItemActive();
    // Every field is read from the same frame, so paste_shortcut_step can decide whether a text
    // field or this window takes Ctrl+V. The clipboard is read only through the callback.
    paste.settings_view = app.view == SidebarView::Settings;
    paste.new_download_open = app.new_download.has_value();
    PasteShortcutOutcome outcome =
        paste_shortcut_step(app.paste_latch, paste, [&services] { return services.clipboard.read_link(); });
    if (outcome.open_with) {
        // A request of only the link: the window starts with the link's category and folder.
        PendingRequest request;
        request.request.url = std::move(*outcome.open_with);
        open_new_download_dialog(app, request);
    } else if (outcome.append && app.new_download) {
        // A pasted link counts as an edit of the box: its check starts after the debounce.
        if (append_link_line(app.new_download->link_text, *outcome.append)) app.new_download->last_edit = services.now();
    }
}

}  // namespace qvn
