/*
 * Animates three chevrons that drift right while fading, each lagging the one before, followed by
 * a bold "Combined" label. The chevrons' phase comes from the toolkit's clock. Each paint asks for
 * another animation frame after 40 ms, so the animation keeps running while it is shown.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

Chevron activity_chevron(double time, int i) {
    // std::fmod keeps the sign of its argument, so a negative result is wrapped into [0, 1). For
    // example, time 0 and i = 1 give -0.28, which becomes 0.72.
    double phase = std::fmod(2.2 * time - 0.28 * i, 1.0);
    if (phase < 0.0) phase += 1.0;
    const auto p = static_cast<float>(phase);
    // Fades from 255 at phase 0 toward 0.22 × 255 ≈ 56 near phase 1. At phase 0.72 it is (0.0784 ×
    // 0.78 + 0.22) × 255 ≈ 71.
    const float alpha = ((1.0f - p) * (1.0f - p) * 0.78f + 0.22f) * 255.0f;
    // Chevrons sit 7.5 apart and each drifts up to 1.5 to the right during its phase.
    return Chevron{7.5f * static_cast<float>(i) + 1.5f * p, static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f))};
}

void paint_activity_chevrons(Painter& painter, float left, float center_y, Rgba color) {
    UiServices& services = ui_services();
    const double time = ImGui::GetTime();
    for (int i = 0; i < 3; ++i) {
        const Chevron chevron = activity_chevron(time, i);
        const Rgba tint = with_alpha(color, chevron.alpha);
        const float xl = left + 4.0f + chevron.shift - 2.4f;
        const float xr = left + 4.0f + chevron.shift + 2.0f;
        const std::array<Vec2, 3> points{Vec2{xl, center_y - 4.4f}, Vec2{xr, center_y}, Vec2{xl, center_y + 4.4f}};
        painter.stroke_path(points, false, 2.0f, tint);
        // Round dots on the three points give the stroke rounded ends and a rounded tip.
        for (Vec2 p : points) painter.fill_circle(p, 1.0f, tint);
    }
    services.request_animation_frame(std::chrono::milliseconds(40));

    // The maximum width of 1e6 keeps the label on one line at its full length.
    const SingleLineText label = layout_single_line("Combined", services.fonts.get(kBoldFamily, 12.0f), color, 1e6f);
    if (!label.text.empty()) label.paint(painter, {left + 30.0f, center_y - label.size.y / 2.0f});
}

}  // namespace qvn
