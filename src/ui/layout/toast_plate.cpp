/*
 * Places and paints the transient message plate. toast_layout wraps the text to the widest plate
 * that keeps 18 points from both side edges, then slides the plate so it stays inside those edges.
 * paint_toast_plate paints the shadow, the fill and the text on the foreground draw list, and asks
 * for a repaint in 500 ms.
 */
#include "ui/layout/toast_plate.hpp"

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "imgui.h"
#include "ui/painting/color.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/soft_shadow.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

ToastLayout toast_layout(Vec2 display, FontRef font, std::string_view text, float centre_x) {
    ToastLayout layout;
    // The lower bound keeps the wrap width at 1 or more on a very narrow display. On an 800-wide
    // display the widest plate is 764 and the wrap width is 732.
    const float widest_plate = std::max(kToastMarginX * 2.0f + 1.0f, display.x - 2.0f * kToastTop);
    layout.wrap_width = widest_plate - 2.0f * kToastMarginX;
    const ImVec2 text_size =
        font.font->CalcTextSizeA(font.size, FLT_MAX, layout.wrap_width, text.data(), text.data() + text.size());
    const float width = text_size.x + 2.0f * kToastMarginX;
    const float height = text_size.y + 2.0f * kToastMarginY;
    float left = centre_x - width / 2.0f;
    // The right bound is applied first and the left bound wins last. With a display of 800, a
    // width of 300 and a centre of 750: left starts at 600, is cut to 482, and stays 482.
    left = std::min(left, display.x - kToastTop - width);
    left = std::max(left, kToastTop);
    layout.plate = Rect{{left, kToastTop}, {left + width, kToastTop + height}};
    return layout;
}

Rgba toast_plate_fill(bool dark) { return dark ? rgb_hex(0x3A3A3E) : rgb_hex(0x28282C); }

void paint_toast_plate(std::string_view text, const FontRef& font, float centre_x) {
    const ImGuiIO& io = ImGui::GetIO();
    const ToastLayout layout = toast_layout({io.DisplaySize.x, io.DisplaySize.y}, font, text, centre_x);
    const Vec2 min = layout.plate.min;
    const Vec2 max = layout.plate.max;
    // Above every panel and dialog.
    DrawListPainter painter(ImGui::GetForegroundDrawList());
    paint_soft_shadow(painter, min, max, 18.0f, ShadowSpec{{0.0f, 4.0f}, 16.0f, 0.0f, with_alpha(kBlack, 50)});
    painter.fill_rect(min, max, 18.0f, toast_plate_fill(ui_services().dark));
    ui_services().note_text(text);
    // The text is wrapped with the same wrap width that toast_layout measured it with, so it fits
    // the plate.
    ImGui::GetForegroundDrawList()->AddText(font.font, font.size, ImVec2(min.x + kToastMarginX, min.y + kToastMarginY),
                                            to_draw_color(kWhite), text.data(), text.data() + text.size(),
                                            layout.wrap_width);
    // The repaint comes even when there is no input, so the plate is drawn again and can go once
    // its time is up.
    ui_services().request_repaint_after(std::chrono::milliseconds(500));
}

}  // namespace qvn
