/*
 * Runs the popup side of each frame: a browser add request may open the quick Download popup
 * instead of the full dialog. While that popup or Download Complete exists, the main window is
 * reshaped into a small, fixed, always-on-top window and drawn as it. apply_popup_window_mode
 * records the hidden state on entry, and restore_normal_window puts it back once show_popup_window
 * finds no popup. Closing a popup only resets its optional and requests a repaint, so the next
 * frame does the restore.
 */
#include "ui/popups/popup_mode.hpp"

#include <algorithm>
#include <mutex>

#include "engine/operations.hpp"
#include "imgui.h"
#include "ui/app/main_app.hpp"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/popups/finish_popup_body.hpp"
#include "ui/popups/quick_download_body.hpp"
#include "ui/ui_services.hpp"
#include "ui/window/input_keys.hpp"

namespace qvn {

namespace {

// After entering popup mode, the shape commands are repeated in this many further frames, each of
// which also requests a repaint so that those frames come.
constexpr std::uint8_t kPopupResendFrames = 8;
constexpr WindowSize kNormalSize{1080, 720};

WindowSize popup_size(PopupKind kind) {
    switch (kind) {
        case PopupKind::Download:
            return {460, 352};
        case PopupKind::DownloadVideo:
            return {460, 420};
        case PopupKind::DownloadComplete:
            return {436, 360};
    }
    return {460, 352};
}

// Without a known monitor size the window keeps its position; a window larger than the monitor is
// placed at 0 rather than at a negative offset.
void centre_on_monitor(NativeWindow& window, WindowSize size) {
    const std::optional<WindowSize> monitor = window.current_monitor_size();
    if (!monitor) return;
    window.move_on_current_monitor(std::max((monitor->width - size.width) / 2, 0),
                                   std::max((monitor->height - size.height) / 2, 0));
}

bool escape_pressed() { return ImGui::IsKeyPressed(kKeyEscape, false); }

Rect whole_window() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    return {{0.0f, 0.0f}, {display.x, display.y}};
}

FrameStyle popup_panel(const Palette& palette, Margins inner) {
    FrameStyle style;
    style.fill = palette.window_bg;
    style.inner = inner;
    return style;
}

void open_quick_download_popup(MainApp& app, PendingRequest request, FrameServices& services) {
    // Settings are copied under the engine's state lock so the dialog is built without holding it.
    Settings settings;
    {
        std::lock_guard lock(app.engine->state_mutex);
        settings = app.engine->state.settings;
    }
    QuickDownloadDialog dialog = make_quick_download_dialog(std::move(request), settings);
    const AddRequest& r = dialog.request.request;
    // A video starts a media probe and a file starts a link check; each fills a slot the dialog
    // holds, which follow_background_name reads for the name.
    if (dialog.is_video) {
        services.start_media_probe(r.url, dialog.probe);
    } else {
        services.start_link_check(LinkCheckRequest{r.url, r.referrer, r.cookies, r.user_agent}, dialog.link_check);
    }
    app.quick_download = std::move(dialog);
    // A quick download replaces a shown Download Complete popup. Clearing popup_mode and restoring
    // hidden here makes the next apply_popup_window_mode a fresh entry that records
    // hidden_before_popup again.
    if (app.finish_popup) {
        app.finish_popup.reset();
        app.popup_mode = false;
        app.hidden = app.hidden_before_popup;
    }
}

void show_quick_download_frame(MainApp& app, const Palette& palette, FrameServices& services) {
    QuickDownloadDialog& dialog = *app.quick_download;
    apply_popup_window_mode(app, services.window, dialog.is_video ? PopupKind::DownloadVideo : PopupKind::Download);
    if (std::optional<std::string> picked = dialog.folder_choice->take()) dialog.folder = std::move(*picked);
    follow_background_name(dialog);
    QuickDownloadOutcome outcome;
    outcome.cancel = app.quick_cancel_requested || escape_pressed();
    const std::string host = host_without_www(dialog.request.request.url);

    begin_panel("quick-download", whole_window(), popup_panel(palette, {18.0f, 18.0f, 18.0f, 18.0f}));
    show_quick_download_dialog(palette, dialog, host, outcome);
    end_panel();

    if (outcome.change_folder) pick_folder_into(services.desktop, dialog.folder, dialog.folder_choice);
    if (outcome.download) {
        // The dialog is moved out and the optional reset before the add, so the next frame sees no
        // popup and restores the window.
        QuickDownloadDialog taken = std::move(*app.quick_download);
        app.quick_download.reset();
        std::uint8_t connections = 0;
        {
            std::lock_guard lock(app.engine->state_mutex);
            connections = app.engine->state.settings.connections;
        }
        add_download(app.engine, *app.runtime, quick_download_spec(taken, connections));
        app.quick_cancel_requested = false;
        ui_services().repaint.request_repaint();  // the next frame restores the window
    } else if (outcome.cancel) {
        app.quick_download.reset();
        app.quick_cancel_requested = false;
        ui_services().repaint.request_repaint();
    }
}

// A shown_at later than now counts as zero elapsed, so the time left never exceeds ten seconds.
// Example: shown 3.4 s ago leaves 6.6; after 10 s or more, 0.
float seconds_left(const FinishPopup& popup, SteadyTime now) {
    const double shown_for = now < popup.shown_at ? 0.0 : std::chrono::duration<double>(now - popup.shown_at).count();
    return std::max(0.0f, kFinishPopupSeconds - static_cast<float>(shown_for));
}

void show_finish_popup_frame(MainApp& app, const Palette& palette, FrameServices& services) {
    apply_popup_window_mode(app, services.window, PopupKind::DownloadComplete);
    FinishPopup& popup = *app.finish_popup;
    const SteadyTime now = services.now();
    const float remaining = seconds_left(popup, now);
    // Timeout or Escape closes the popup at the end of this frame, but the body is still drawn
    // once.
    bool close = remaining <= 0.0f || escape_pressed();

    FinishPopupOutcome outcome;
    begin_panel("download-complete", whole_window(), popup_panel(palette, {26.0f, 26.0f, 26.0f, 22.0f}));
    show_finish_popup(palette, remaining, popup.name, popup.size, {popup.shown_at, popup.delete_armed}, now, outcome);
    end_panel();

    if (outcome.open) services.desktop.open_file(popup.path);
    if (outcome.show_in_folder) services.desktop.show_in_folder(popup.path);
    // Linux has no share handler: the path goes on the clipboard instead.
    if (outcome.share) services.clipboard.copy_text(popup.path.string());
    if (outcome.remove) remove_download(app.engine, *app.runtime, popup.id, true);
    // Any action button also closes the popup; a Delete click that only arms sets none of these
    // flags, so the popup stays open with its countdown restarted.
    close = close || outcome.open || outcome.show_in_folder || outcome.share || outcome.remove;
    if (close) {
        app.finish_popup.reset();
        ui_services().repaint.request_repaint();  // the next frame restores the window
    } else {
        // While the popup is open, a repaint every 100 ms keeps the ring and the seconds moving
        // without input.
        ui_services().request_repaint_after(std::chrono::milliseconds(100));
    }
}

}  // namespace

// A browser request with quick popups on waits only for the quick popup to be free; any other
// request waits for the New Download dialog. open_for_request branches on the same condition.
bool may_pop_add_request(const MainApp& app, const PendingRequest& request, const Settings& settings) {
    if (settings.quick_popup && request.source == "browser") return !app.quick_download.has_value();
    return !app.new_download.has_value();
}

void open_for_request(MainApp& app, PendingRequest request, const Settings& settings, FrameServices& services) {
    if (request.source == "browser" && settings.quick_popup) {
        open_quick_download_popup(app, std::move(request), services);
    } else {
        open_new_download_dialog(app, std::move(request));
    }
}

bool show_popup_window(MainApp& app, const Palette& palette, FrameServices& services) {
    if (app.quick_download) {
        show_quick_download_frame(app, palette, services);
        return true;
    }
    if (app.finish_popup) {
        show_finish_popup_frame(app, palette, services);
        return true;
    }
    if (app.popup_mode) restore_normal_window(app, services.window);
    return false;
}

void apply_popup_window_mode(MainApp& app, NativeWindow& window, PopupKind kind) {
    // Entry remembers whether the window was hidden, shows it, and arms the resend counter.
    if (!app.popup_mode) {
        app.hidden_before_popup = app.hidden;
        app.hidden = false;
        app.popup_mode = true;
        app.popup_resend_frames = kPopupResendFrames;
    } else {
        // Once the resend frames are used up, later frames send nothing, so an open popup stops
        // touching the window each frame.
        if (app.popup_resend_frames == 0) return;
        --app.popup_resend_frames;
        ui_services().repaint.request_repaint();
    }
    const WindowSize size = popup_size(kind);
    // Lowered before set_size: the normal 760 x 500 minimum is larger than every popup size.
    window.set_min_size(WindowSize{100, 100});
    window.set_title(kind == PopupKind::DownloadComplete ? "Download complete" : "Download");
    window.set_close_button_only(true);
    window.set_resizable(false);
    window.set_size(size);
    centre_on_monitor(window, size);
    window.set_always_on_top(true);
    window.restore();
    window.show();
}

void restore_normal_window(MainApp& app, NativeWindow& window) {
    app.popup_mode = false;
    if (app.hidden_before_popup) {
        app.hidden = true;
        window.hide();
    }
    window.set_title("Quorvane");
    window.set_close_button_only(false);
    window.set_always_on_top(false);
    window.set_resizable(true);
    window.set_min_size(WindowSize{760, 500});
    window.set_size(kNormalSize);
    centre_on_monitor(window, kNormalSize);
}

}  // namespace qvn
