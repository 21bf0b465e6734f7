/*
 * Draws the Download Complete popup's body for one frame: a success badge with a countdown arc,
 * the name and size, four buttons and a closing line. Button height comes from the room left after
 * the texts, and clicks are reported through FinishPopupOutcome. Delete needs two clicks: the
 * first arms it and restarts the countdown through the arming references, and the second sets
 * remove.
 */
#include "ui/popups/finish_popup_body.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "imgui.h"
#include "model/text/display_text.hpp"
#include "ui/fonts/fonts.hpp"
#include "ui/layout/dialog_layout.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

namespace {

constexpr float kRingRadius = 41.0f;
constexpr int kRingSteps = 64;
constexpr float kButtonGap = 8.0f;
constexpr float kSpaceAboveClosingLine = 4.0f;
// Below this a button's 13.5-point label would not fit.
constexpr float kSmallestButtonHeight = 24.0f;

// Reserves an 84-point strip across the content width and paints around its centre: a faint shadow
// offset 2 points down, the rounded success square, a white check, the full ring in the control
// colour, and the countdown arc drawn over that ring.
void paint_badge(const Palette& palette, float remaining) {
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(width, 84.0f));
    const Vec2 c{start.x + width / 2.0f, start.y + 42.0f};
    DrawListPainter painter = window_painter();
    painter.fill_rect({c.x - 30.0f, c.y - 28.0f}, {c.x + 30.0f, c.y + 32.0f}, 15.0f,
                      with_alpha(kBlack, palette.dark ? 80 : 30));
    painter.fill_rect({c.x - 30.0f, c.y - 30.0f}, {c.x + 30.0f, c.y + 30.0f}, 15.0f, palette.success);
    const std::vector<Vec2> check{{c.x - 11.0f, c.y + 1.0f}, {c.x - 3.5f, c.y + 9.0f}, {c.x + 12.0f, c.y - 8.0f}};
    painter.stroke_path(check, false, 3.4f, kWhite);
    painter.stroke_circle(c, kRingRadius, 3.0f, palette.control_bg);
    const std::vector<Vec2> arc = countdown_arc(c, remaining);
    // An arc of fewer than two points has no segment to stroke; it is empty once remaining reaches
    // 0.
    if (arc.size() >= 2) painter.stroke_path(arc, false, 3.0f, palette.accent);
}

// The four buttons keep their full height where the popup has room. The popup's fixed window is
// lower than the badge, the texts and four full buttons together, so there they share what is
// left above the closing line: no button is cut and the countdown stays in view.
float fitted_button_height(float room_below, float closing_line_height) {
    // Example: 300 points of room and an 18-point closing line leave 300 - 24 - 4 - 18 = 254, so
    // each button gets floor(254 / 4) = 63, then clamped to kActionButtonHeight; too little room
    // still gives 24.
    const float for_buttons = room_below - 3.0f * kButtonGap - kSpaceAboveClosingLine - closing_line_height;
    return std::clamp(std::floor(for_buttons / 4.0f), kSmallestButtonHeight, kActionButtonHeight);
}

}  // namespace

// The arc starts at the top (angle -pi/2) and, with y growing downward, runs clockwise over the
// fraction f of a turn. Example: 2.5 s left gives f = 0.25 and n = 16, so points 0 to 16 cover a
// quarter turn; f is capped at 1.
std::vector<Vec2> countdown_arc(Vec2 center, float remaining) {
    std::vector<Vec2> points;
    // Written as !(remaining > 0) so NaN also yields an empty arc.
    if (!(remaining > 0.0f)) return points;
    const double f = std::min(static_cast<double>(remaining) / kFinishPopupSeconds, 1.0);
    const int n = static_cast<int>(std::ceil(kRingSteps * f));
    for (int i = 0; i <= n; ++i) {
        // The min with f puts the last point exactly at the arc's end when f is not a multiple of
        // 1/64.
        const double a = std::min(static_cast<double>(i) / kRingSteps, f) * 2.0 * std::numbers::pi - std::numbers::pi / 2.0;
        points.push_back({center.x + kRingRadius * static_cast<float>(std::cos(a)),
                          center.y + kRingRadius * static_cast<float>(std::sin(a))});
    }
    return points;
}

int closing_in_seconds(float remaining) {
    // NaN and negatives give 0; 0.2 s shows as 1, and exactly 3.0 shows as 3.
    if (!(remaining > 0.0f)) return 0;
    return static_cast<int>(std::ceil(remaining));
}

void show_finish_popup(const Palette& palette, float remaining, std::string_view name, std::uint64_t size,
                       FinishPopupArming arming, std::chrono::steady_clock::time_point now, FinishPopupOutcome& outcome) {
    // The body's own spaces are exact: no item spacing besides them.
    const float spacing_x = ImGui::GetStyle().ItemSpacing.x;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing_x, 0.0f));
    paint_badge(palette, remaining);
    vertical_space(6.0f);
    centered_text(ui_font(kBoldFamily, 17.0f), palette.text, "Download Complete");
    vertical_space(2.0f);
    centered_text(ui_font(kProportionalFamily, 12.5f), palette.text_secondary, name);
    if (size > 0) centered_text(ui_font(kProportionalFamily, 12.0f), palette.text_tertiary, format_size(size));

    vertical_space(14.0f);
    const FontRef closing_font = ui_font(kProportionalFamily, 11.5f);
    const std::string closing_line = fmt::format("Closing in {} s", closing_in_seconds(remaining));
    const float closing_height =
        std::max(closing_font.size,
                 layout_single_line(closing_line, closing_font, palette.text_secondary, ImGui::GetContentRegionAvail().x).size.y);
    // Reads the room left after the badge and texts, so it must come after them.
    const float height = fitted_button_height(ImGui::GetContentRegionAvail().y, closing_height);
    // The gaps go only between the buttons: the last one is followed by the closing line's space.
    if (show_action_button(palette, "Open", ButtonKind::Primary, height).clicked) outcome.open = true;
    vertical_space(kButtonGap);
    if (show_action_button(palette, "Show in Folder", ButtonKind::Secondary, height).clicked) outcome.show_in_folder = true;
    vertical_space(kButtonGap);
    if (show_action_button(palette, "Share\u2026", ButtonKind::Secondary, height).clicked) outcome.share = true;
    vertical_space(kButtonGap);
    // The arming fields are references into the popup, so arming here lasts into the next frame,
    // which draws the confirming button instead.
    if (!arming.delete_armed) {
        if (show_action_button(palette, "Delete", ButtonKind::DangerText, height).clicked) {
            arming.delete_armed = true;
            arming.shown_at = now;
        }
    } else if (show_action_button(palette, "Delete File \u2014 Click Again", ButtonKind::Danger, height).clicked) {
        outcome.remove = true;
    }
    vertical_space(kSpaceAboveClosingLine);
    centered_text(closing_font, palette.text_secondary, closing_line);
    ImGui::PopStyleVar();
}

}  // namespace qvn
