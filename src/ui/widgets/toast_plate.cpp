/*
 * Paints a transient message plate centred horizontally near the top of the window. It uses the
 * foreground draw list so the plate covers every window. The plate is drawn in order as a soft
 * shadow, a rounded fill chosen by the theme's dark flag, then wrapped white text.
 */
#include "ui/widgets/toast_plate.hpp"

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "imgui.h"
#include "ui/painting/color.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/soft_shadow.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

void paint_toast_plate(const std::string& text, const FontRef& font, float centre_x) {
    const ImGuiIO& io = ImGui::GetIO();
    // Leaves 40 on each side but never wraps narrower than 100; for example, an 800-wide display
    // wraps at 720.
    const float wrap = std::max(100.0f, io.DisplaySize.x - 80.0f);
    const ImVec2 text_size = font.font->CalcTextSizeA(font.size, FLT_MAX, wrap, text.c_str());
    // The padding is 16 left and right and 9 top and bottom, matching the text offset passed to
    // AddText below.
    const float width = text_size.x + 32.0f;
    const float height = text_size.y + 18.0f;
    const Vec2 min{centre_x - width / 2.0f, 18.0f};
    const Vec2 max{min.x + width, min.y + height};
    // Above every panel and dialog.
    DrawListPainter painter(ImGui::GetForegroundDrawList());
    paint_soft_shadow(painter, min, max, 18.0f, ShadowSpec{{0.0f, 4.0f}, 16.0f, 0.0f, with_alpha(kBlack, 50)});
    painter.fill_rect(min, max, 18.0f, ui_services().dark ? rgb_hex(0x3A3A3E) : rgb_hex(0x28282C));
    ImGui::GetForegroundDrawList()->AddText(font.font, font.size, ImVec2(min.x + 16.0f, min.y + 9.0f),
                                            to_draw_color(kWhite), text.c_str(), nullptr, wrap);
    // Frames otherwise wait for input, so this keeps at least one frame every half second coming
    // while the plate is painted.
    ui_services().request_repaint_after(std::chrono::milliseconds(500));
}

}  // namespace qvn
