/*
 * Runs one frame of the main window. It applies appearance and zoom, takes a snapshot of the
 * engine's state, and handles popups, tray commands, keyboard input and close requests. It then
 * draws the side, details and central panels and the dialogs. The snapshot is moved out of
 * app.frame_copy at the start and moved back by FrameCopyReturn when the frame ends, including on
 * the early return after a popup frame. Panels only collect UiActions while drawing, and
 * apply_actions runs them after every panel and dialog is drawn.
 */
#include "ui/main_window/main_frame.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "imgui.h"
#include "logo/logo.hpp"
#include "ui/app/frame_snapshot.hpp"
#include "ui/dialogs/combine_window_step.hpp"
#include "ui/dialogs/confirmations.hpp"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/apply_actions.hpp"
#include "ui/main_window/close_and_quit.hpp"
#include "ui/main_window/details_panel.hpp"
#include "ui/main_window/frame_rules.hpp"
#include "ui/main_window/list/list_filter.hpp"
#include "ui/main_window/list/list_view.hpp"
#include "ui/main_window/sidebar/side_panel.hpp"
#include "ui/main_window/toasts.hpp"
#include "ui/popups/popup_mode.hpp"
#include "ui/ui_services.hpp"
#include "ui/visuals.hpp"

namespace qvn {

namespace {

using std::chrono::milliseconds;

// These are the appearance fields copied out under the engine's lock, so the rest of
// apply_appearance compares and applies them without holding that lock.
struct AppearanceSettings {
    std::uint8_t theme = 0;
    bool reduce_motion = false;
    std::uint8_t dark_style = 0;
    std::uint8_t accent = 0;
};

AppearanceSettings read_appearance(Engine& engine) {
    std::lock_guard lock(engine.state_mutex);
    const Settings& s = engine.state.settings;
    return {s.theme, s.reduce_motion, s.dark_style, s.accent};
}

// Steps 1 to 4: theme preference, visuals, title bar and window icon.
void apply_appearance(MainApp& app, FrameServices& services) {
    const AppearanceSettings look = read_appearance(*app.engine);
    // theme_applied makes the first frame push the theme preference even when the stored number
    // equals the initial applied_theme. After that, only a changed theme number pushes it again.
    if (!app.theme_applied || look.theme != app.applied_theme) {
        app.theme_applied = true;
        app.applied_theme = look.theme;
        services.set_theme_preference(theme_mode_from_number(look.theme));
    }
    // Reduce-motion is stored on every frame, whether or not it changed.
    reduce_motion_enabled.store(look.reduce_motion ? 1 : 0);
    bool visuals_applied = false;
    // Visuals are rebuilt only when the dark style or the accent differs from the values last
    // applied.
    if (look.dark_style != app.applied_dark_style || look.accent != app.applied_accent) {
        app.applied_dark_style = look.dark_style;
        app.applied_accent = look.accent;
        active_dark_style.store(look.dark_style);
        active_accent.store(look.accent);
        apply_visuals(ui_services().visuals);
        visuals_applied = true;
    }
    const bool dark = ui_services().dark;
    const std::uint8_t dark_flag = dark ? 1 : 0;
    // The title bar is updated after a visuals rebuild or when the dark flag changed. The 64 px
    // icon is re-rendered only when the dark flag differs from the one it was last drawn for.
    if (visuals_applied || dark_flag != app.icon_dark) services.window.set_dark_title_bar(dark);
    if (dark_flag != app.icon_dark) {
        services.window.set_icon(64, render_logo(64, dark ? kLogoDark : kLogoLight));
        app.icon_dark = dark_flag;
    }
}

void apply_zoom(MainApp& app, const Settings& settings, FrameServices& services) {
    const float factor = zoom_factor(services.env_zoom, settings.ui_scale);
    // Only a factor that zoom_changes reports as different reaches set_zoom, so an unchanged
    // factor is not re-applied every frame.
    if (zoom_changes(factor, app.zoom)) {
        app.zoom = factor;
        services.set_zoom(factor);
    }
}

void load_fallback_fonts_once(MainApp& app, const FrameSnapshot& snapshot, FrameServices& services) {
    // Once the fallback fonts are loaded, the check is never run again. Until then, every frame
    // checks the dialog's file name and link, the search text and the downloads for text that
    // needs them.
    if (app.fallback_fonts_loaded) return;
    std::vector<std::string> dialog_texts;
    if (app.new_download) dialog_texts = {app.new_download->file_name, app.new_download->link_text};
    if (!fallback_fonts_needed(dialog_texts, app.search, snapshot.downloads)) return;
    app.fallback_fonts_loaded = true;
    services.load_fallback_fonts();
}

void sample_speed(MainApp& app, const FrameSnapshot& snapshot, std::size_t active, SteadyTime now) {
    // Sampling is skipped when the clock reads earlier than the last sample or less than one
    // second after it, so the history gains at most one point a second.
    if (now < app.speed_sampled_at || now - app.speed_sampled_at < std::chrono::seconds(1)) return;
    app.speed_sampled_at = now;
    append_speed_sample(app.speed_history, static_cast<float>(active_speed_sum(snapshot.downloads)));
    // While downloads are active, a repaint is requested one second ahead so the next sample is
    // taken even if nothing else wakes the window.
    if (active > 0) ui_services().request_repaint_after(milliseconds(1000));
}

// Hands the frame's copy back to the app at the end of the frame, however it ends.
struct FrameCopyReturn {
    MainApp& app;
    FrameSnapshot& snapshot;
    // The destructor runs on every exit from update_main_window, so app.frame_copy gets its
    // buffers back even after the early return for a popup.
    ~FrameCopyReturn() { app.frame_copy = std::move(snapshot); }
};

// The left panel is 236 px wide, with a 10 px margin at the top, left and bottom of the display.
Rect left_panel_rect(const ImVec2& display) {
    return {{10.0f, 10.0f}, {10.0f + 236.0f, display.y - 10.0f}};
}

// The details panel sits 4 px in from the right edge, with 12 px margins at the top and bottom.
Rect details_panel_rect(const ImVec2& display) {
    return {{display.x - 4.0f - kDetailsPanelWidth, 12.0f}, {display.x - 4.0f, display.y - 12.0f}};
}

void show_panels(MainApp& app, const Palette& palette, const FrameSnapshot& snapshot, const ViewCounts& counts,
                 SteadyTime now, UiActions& actions) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const Rect left = left_panel_rect(display);
    begin_panel("left-panel", left, side_panel_frame(palette, {10.0f, 10.0f, 14.0f, 10.0f}));
    show_left_side_panel(app, palette, snapshot.downloads, counts, snapshot.settings);
    end_panel();

    float central_right = display.x;
    const Download* selected = nullptr;
    // The details panel is shown only when the selected id is still present in the snapshot and
    // Settings is not the current view. A selection whose download is gone leaves selected null,
    // and the central panel then takes the full width.
    if (app.selection && app.view != SidebarView::Settings) {
        for (const Download& d : snapshot.downloads) {
            if (d.id == *app.selection) selected = &d;
        }
    }
    if (selected != nullptr) {
        const Rect details = details_panel_rect(display);
        begin_panel("details-panel", details, side_panel_frame(palette, {20.0f, 20.0f, 14.0f, 14.0f}));
        show_details_side_panel(app, palette, *selected, actions);
        end_panel();
        central_right = details.min.x - 12.0f;
    }

    // The central panel starts 2 px right of the left panel. It ends 12 px before the details
    // panel when that panel is shown, and at the display's right edge otherwise.
    const Rect central{{left.max.x + 2.0f, 0.0f}, {central_right, display.y}};
    FrameStyle style;
    style.fill = palette.window_bg;
    style.inner = {22.0f, 22.0f, app.view == SidebarView::Settings ? 18.0f : 2.0f, 0.0f};
    begin_panel("central-panel", central, style);
    lay_panel_underneath();
    show_main_content(app, palette, ContentInput{snapshot.settings, snapshot.downloads, &counts, snapshot.queue_stopped, now}, actions);
    end_panel();
}

void show_combine_window(MainApp& app, const Palette& palette, SteadyTime now) {
    // The Combine window is drawn only while it is open, and it is given the whole display as its
    // area.
    if (!app.network_window_open) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    show_combine_window_step({app.adapters, app.last_survey_at, app.network_window_open, app.network_test_running,
                              app.network_tests},
                             app.engine, *app.runtime, palette, ScreenRect{{0.0f, 0.0f}, {display.x, display.y}}, now);
}

// The window's own background, under every panel.
void paint_window_background(const Palette& palette) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), display, to_draw_color(palette.window_bg));
}

}  // namespace

// Passes every download's file name to the UI services while holding the engine's lock.
// run_main_window calls this once before the loop starts.
void note_list_names(Engine& engine, UiServices& ui) {
    std::lock_guard lock(engine.state_mutex);
    for (const Download& d : engine.state.downloads) ui.note_text(d.file_name);
}

void update_main_window(MainApp& app, FrameServices& services, bool close_requested) {
    const SteadyTime now = services.now();
    apply_appearance(app, services);                                            // steps 1-4
    const Palette palette = make_palette(ui_services().dark);                    // step 5
    paint_window_background(palette);
    // The copy goes into the previous frame's buffers, which keeps the allocations of a long list.
    FrameSnapshot snapshot = std::move(app.frame_copy);
    // The callback lets take_frame_snapshot ask may_pop_add_request whether a pending add request
    // may be taken in this frame.
    take_frame_snapshot(*app.engine, snapshot, [&app](const PendingRequest& r, const Settings& s) {
        return may_pop_add_request(app, r, s);
    });                                                                          // step 6
    const FrameCopyReturn give_back{app, snapshot};
    // Taken in every frame, so that a paste made in a popup's frame is not acted on later.
    std::optional<std::string> text_field_paste = services.clipboard.take_text_field_paste();
    if (snapshot.more_requests) ui_services().repaint.request_repaint();  // one request a frame
    if (snapshot.request) open_for_request(app, std::move(*snapshot.request), snapshot.settings, services);  // step 7
    // A frame that shows a popup window stops here, skipping zoom, panels and actions. give_back
    // still returns the snapshot to the app.
    if (show_popup_window(app, palette, services)) {                            // step 8
        handle_popup_close_request(app, close_requested);
        return;
    }
    apply_zoom(app, snapshot.settings, services);                                // step 9
    load_fallback_fonts_once(app, snapshot, services);                           // step 10
    ui_services().note_text(app.search);  // typed text is drawn by the toolkit's own field
    watch_status_changes(app, snapshot.downloads, snapshot.settings, now);       // step 11
    const ViewCounts counts = count_views(snapshot.downloads);
    const std::size_t active = counts.active;                                    // step 12
    // rehide_frames counts down. On each of those frames the window is hidden again and another
    // repaint is requested, so the countdown keeps running without user input.
    if (app.hidden && app.rehide_frames > 0) {                                   // step 13
        --app.rehide_frames;
        services.window.hide();
        ui_services().repaint.request_repaint();
    }
    handle_close_request(app, close_requested, active, services);               // step 14
    // Memory trimming is requested only while the window is hidden and neither the quick download
    // nor the finish popup is up.
    services.set_memory_trim(app.hidden && !app.quick_download && !app.finish_popup);  // step 15
    handle_tray_commands(app, snapshot.downloads, services);                     // step 16
    take_engine_flags(app, services);                                            // step 18
    show_window_on_request(app, snapshot.show_window, services);                 // step 19
    handle_keyboard(app, services, std::move(text_field_paste));                 // step 20
    sample_speed(app, snapshot, active, now);                                    // step 21

    // The panels and the details view fill this list while drawing, and it is applied only at step
    // 28, after everything is drawn.
    UiActions actions;
    // Nobody sees the panels of a window in the tray, so a hidden frame leaves them out; the frame
    // that shows the window again draws them afresh.
    if (!app.hidden) {
        show_panels(app, palette, snapshot, counts, now, actions);               // steps 22-24
        show_combine_window(app, palette, now);                                  // step 25
    }
    show_new_download_window(app, palette, services);                            // step 26
    show_delete_confirmation(app, palette, snapshot.downloads);                 // step 27
    show_clear_downloads_window(app, palette, snapshot.downloads);
    // Step 17: the quit confirmation is a modal dialog, so it is drawn after the panels it covers.
    show_quit_confirmation(app, palette, active, services);
    show_toast(app, now);
    apply_actions(app, actions, services);                                       // step 28
    // was_active adds one more 250 ms repaint after the frame in which activity stops, so the list
    // can show the final state.
    if (active > 0 || app.was_active) ui_services().request_repaint_after(milliseconds(250));  // step 29
    app.was_active = active > 0;
}

}  // namespace qvn
