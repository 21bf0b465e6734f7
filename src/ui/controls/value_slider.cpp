/*
 * Maps a pointer position to a whole number in a range, maps a value back to a knob position, and
 * draws the slider. show_slider reserves its area and turns a press or drag into a new value
 * through slider_value_at. It then paints the knob at slider_knob_x of a fraction eased by the
 * shared animations. The track ends are inset by kSliderKnobInset, so the knob's centre stops
 * short of the area's edges.
 */
#include "ui/controls/value_slider.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

double slider_value_at(double pointer_x, float left, float right, double minimum, double maximum) {
    // Example: left 0 and right 222 give a span of 200; a pointer at 111 gives t 0.5, so minimum 0
    // and maximum 10 give 5. A span of zero or less always yields minimum.
    const double span = static_cast<double>(right - left) - 2.0 * kSliderKnobInset;
    const double t = span > 0.0 ? std::clamp((pointer_x - (left + kSliderKnobInset)) / span, 0.0, 1.0) : 0.0;
    return std::round(minimum + (maximum - minimum) * t);
}

float slider_fraction(double value, double minimum, double maximum) {
    return static_cast<float>(std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0));
}

float slider_knob_x(float left, float right, float fraction) {
    // Linear between left + inset at fraction 0 and right - inset at fraction 1, matching the
    // pointer mapping above.
    return (right - kSliderKnobInset) * fraction + (1.0f - fraction) * (left + kSliderKnobInset);
}

namespace {

void paint_slider(Rgba accent, bool dark, const Response& area, float knob_x) {
    const float cy = (area.min.y + area.max.y) / 2.0f;
    DrawListPainter painter = window_painter();
    painter.fill_rect({area.min.x + 2.0f, cy - 2.0f}, {area.max.x - 2.0f, cy + 2.0f}, 2.0f,
                      dark ? Rgba{72, 72, 76, 255} : Rgba{222, 222, 228, 255});
    painter.fill_rect({area.min.x + 2.0f, cy - 2.0f}, {knob_x, cy + 2.0f}, 2.0f, accent);
    // Two slightly lowered, translucent circles under the knob act as its shadow, darker on a dark
    // background.
    painter.fill_circle({knob_x, cy + 1.5f}, 11.0f, with_alpha(kBlack, dark ? 70 : 28));
    painter.fill_circle({knob_x, cy + 0.5f}, 10.5f, with_alpha(kBlack, dark ? 50 : 20));
    painter.fill_circle({knob_x, cy}, 10.0f, kWhite);
    painter.stroke_circle({knob_x, cy}, 10.0f, 0.5f, with_alpha(kBlack, 30));
}

}  // namespace

Response show_slider(Rgba accent, bool dark, double& value, double minimum, double maximum, float width) {
    const ImGuiID id = ImGui::GetID("slider");
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect rect(pos, ImVec2(pos.x + width, pos.y + kSliderHeight));
    // ItemSize runs before ItemAdd, so the layout advances even when the item is clipped and
    // nothing is drawn.
    ImGui::ItemSize(rect.GetSize());
    Response response;
    response.min = detail::vec(rect.Min);
    response.max = detail::vec(rect.Max);
    if (!ImGui::ItemAdd(rect, id)) return response;

    bool hovered = false;
    bool held = false;
    // PressedOnClick reports the press on its first frame, so the value jumps under the pointer at
    // once instead of on release.
    response.clicked = ImGui::ButtonBehavior(rect, id, &hovered, &held, ImGuiButtonFlags_PressedOnClick);
    response.hovered = hovered;
    response.pressed = held;
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    const ImGuiIO& io = ImGui::GetIO();
    if ((held || response.clicked) && ImGui::IsMousePosValid(&io.MousePos)) {
        const double v = slider_value_at(io.MousePos.x, rect.Min.x, rect.Max.x, minimum, maximum);
        // A new value is written only when it differs, so changed stays false while the pointer
        // holds still.
        if (std::abs(v - value) > std::numeric_limits<double>::epsilon()) {
            value = v;
            response.changed = true;
        }
    }

    const float fraction = slider_fraction(value, minimum, maximum);
    // The knob is painted at the animated fraction for this id, not the raw one, so it can trail a
    // new value briefly.
    const float shown = ui_services().animations.animate_value(id, fraction, kSliderGlideTime, ImGui::GetTime());
    paint_slider(accent, dark, response, slider_knob_x(rect.Min.x, rect.Max.x, shown));
    return response;
}

}  // namespace qvn
