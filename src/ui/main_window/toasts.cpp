#include "ui/main_window/toasts.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "imgui.h"
#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/list/row_actions.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/soft_shadow.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

namespace {

std::uint64_t finished_file_size(const Download& d) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(download_path(d), error);
    if (!error) return size;
    return d.total.value_or(0);
}

}  // namespace

void watch_status_changes(MainApp& app, std::span<const Download> downloads, const Settings& settings, SteadyTime now) {
    for (const Download& d : downloads) {
        auto [seen, inserted] = app.last_status.try_emplace(d.id, d.status);
        if (inserted || seen->second == d.status) continue;
        seen->second = d.status;
        if (d.status == Status::Completed) {
            app.toast = Toast{fmt::format("Downloaded \u201c{}\u201d", d.file_name), now};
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
        app.toast.reset();
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const FontRef font = ui_font(kProportionalFamily, 13.0f);
    const float wrap = std::max(100.0f, io.DisplaySize.x - 80.0f);
    const ImVec2 text_size = font.font->CalcTextSizeA(font.size, FLT_MAX, wrap, app.toast->text.c_str());
    const float width = text_size.x + 32.0f;
    const float height = text_size.y + 18.0f;
    const float cx = io.DisplaySize.x / 2.0f + 107.0f;
    const Vec2 min{cx - width / 2.0f, 18.0f};
    const Vec2 max{min.x + width, min.y + height};
    // Above every panel and dialog.
    DrawListPainter painter(ImGui::GetForegroundDrawList());
    paint_soft_shadow(painter, min, max, 18.0f, ShadowSpec{{0.0f, 4.0f}, 16.0f, 0.0f, with_alpha(kBlack, 50)});
    painter.fill_rect(min, max, 18.0f, ui_services().dark ? rgb_hex(0x3A3A3E) : rgb_hex(0x28282C));
    ImGui::GetForegroundDrawList()->AddText(font.font, font.size, ImVec2(min.x + 16.0f, min.y + 9.0f),
                                            to_draw_color(kWhite), app.toast->text.c_str(), nullptr, wrap);
    ui_services().request_repaint_after(std::chrono::milliseconds(500));
}

}  // namespace qvn
