/*
 * Draws a three-quarter ring that turns with the toolkit's clock, in a square of `size` reserved
 * at the cursor. It asks for a new animation frame each time it is drawn.
 */
#include "ui/widgets/spinner.hpp"

#include <chrono>
#include <cmath>
#include <vector>

#include "imgui.h"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

void show_spinner(Rgba color, float size) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // The dummy item reserves the space in the layout; the ring is painted over it afterwards.
    ImGui::Dummy(ImVec2(size, size));
    const Vec2 center{pos.x + size / 2.0f, pos.y + size / 2.0f};
    // The inset of 1.5 keeps the 2-point stroke inside the square.
    const float radius = size / 2.0f - 1.5f;
    constexpr float kTau = 6.2831853f;
    // Turns at 5 radians per second, wrapped into one turn so that the float cast keeps its
    // precision.
    const float start = static_cast<float>(std::fmod(ImGui::GetTime() * 5.0, kTau));
    std::vector<Vec2> points;
    constexpr int kSegments = 18;
    // Nineteen points, since the loop includes both ends, over 0.75 of a turn.
    for (int i = 0; i <= kSegments; ++i) {
        const float angle = start + 0.75f * kTau * static_cast<float>(i) / kSegments;
        points.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
    }
    DrawListPainter painter = window_painter();
    painter.stroke_path(points, false, 2.0f, color);
    ui_services().request_animation_frame();
}

}  // namespace qvn
