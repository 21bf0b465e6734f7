/*
 * Watches download status changes to raise toasts and the finish popup, and paints the current
 * toast until it expires.
 */
#include "ui/main_window/toasts.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "imgui.h"
#include "ui/layout/panel_frame.hpp"
#include "ui/layout/toast_plate.hpp"
#include "ui/main_window/list/row_actions.hpp"
#include "ui/ui_services.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

std::uint64_t finished_file_size(const Download& d) {
    std::error_code error;
    // The size on disk is preferred; if it can't be read, the known total or 0 stands in.
    const std::uintmax_t size = std::filesystem::file_size(download_path(d), error);
    if (!error) return size;
    return d.total.value_or(0);
}

}  // namespace

void watch_status_changes(MainApp& app, std::span<const Download> downloads, const Settings& settings, SteadyTime now) {
    for (const Download& d : downloads) {
        // try_emplace records a first-seen status without announcing it; only a later change gets
        // past here.
        auto [seen, inserted] = app.last_status.try_emplace(d.id, d.status);
        if (inserted || seen->second == d.status) continue;
        seen->second = d.status;
        if (d.status == Status::Completed) {
            // A new toast replaces any earlier one.
            app.toast = Toast{fmt::format("Downloaded \u201c{}\u201d", d.file_name), now};
            // The popup opens only with the setting on, the window hidden or a popup already
            // showing, and no quick download.
            if (settings.finish_popup && (app.hidden || app.finish_popup) && !app.quick_download) {
                app.finish_popup = FinishPopup{download_path(d), d.file_name, now, finished_file_size(d), d.id, false};
            }
        } else if (d.status == Status::Failed) {
            app.toast = Toast{fmt::format("\u201c{}\u201d failed", d.file_name), now};
        }
    }
}

void show_toast(MainApp& app, SteadyTime now) {
    if (!app.toast) return;
    if (!toast_visible(*app.toast, now)) {
        // An expired toast is dropped here, so the next frame returns at once.
        app.toast.reset();
        return;
    }
    const FontRef font = body_font();
    paint_toast_plate(app.toast->text, font, ImGui::GetIO().DisplaySize.x / 2.0f + kToastShiftRight);
}

}  // namespace qvn
