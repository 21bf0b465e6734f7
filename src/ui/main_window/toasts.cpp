#include "ui/main_window/toasts.hpp"

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include <fmt/format.h>

#include "imgui.h"
#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/list/row_actions.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/soft_shadow.hpp"
#include "ui/ui_services.hpp"
#include "ui/wrapped_text.hpp"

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

ToastLayout toast_layout(Vec2 display, FontRef font, std::string_view text) {
    ToastLayout layout;
    // The plate keeps the distance it has from the top from the side edges too.
    const float widest_plate = std::max(kToastMarginX * 2.0f + 1.0f, display.x - 2.0f * kToastTop);
    layout.wrap_width = widest_plate - 2.0f * kToastMarginX;
    const ImVec2 text_size =
        font.font->CalcTextSizeA(font.size, FLT_MAX, layout.wrap_width, text.data(), text.data() + text.size());
    const float width = text_size.x + 2.0f * kToastMarginX;
    const float height = text_size.y + 2.0f * kToastMarginY;
    const float centre = display.x / 2.0f + kToastShiftRight;
    // Centred on its anchor while it fits; a wider plate slides left until it does.
    float left = centre - width / 2.0f;
    left = std::min(left, display.x - kToastTop - width);
    left = std::max(left, kToastTop);
    layout.plate = Rect{{left, kToastTop}, {left + width, kToastTop + height}};
    return layout;
}

void show_toast(MainApp& app, SteadyTime now) {
    if (!app.toast) return;
    if (!toast_visible(*app.toast, now)) {
        app.toast.reset();
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const FontRef font = ui_services().fonts.get(body_text_family(), body_text_size());
    const std::string& text = app.toast->text;
    const ToastLayout layout = toast_layout({io.DisplaySize.x, io.DisplaySize.y}, font, text);
    const Vec2 min = layout.plate.min;
    const Vec2 max = layout.plate.max;
    // Above every panel and dialog.
    DrawListPainter painter(ImGui::GetForegroundDrawList());
    paint_soft_shadow(painter, min, max, 18.0f, ShadowSpec{{0.0f, 4.0f}, 16.0f, 0.0f, with_alpha(kBlack, 50)});
    painter.fill_rect(min, max, 18.0f, ui_services().dark ? rgb_hex(0x3A3A3E) : rgb_hex(0x28282C));
    ui_services().note_text(text);
    ImGui::GetForegroundDrawList()->AddText(font.font, font.size, ImVec2(min.x + kToastMarginX, min.y + kToastMarginY),
                                            to_draw_color(kWhite), text.data(), text.data() + text.size(),
                                            layout.wrap_width);
    ui_services().request_repaint_after(std::chrono::milliseconds(500));
}

}  // namespace qvn
