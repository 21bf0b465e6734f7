/*
 * Small layout helpers shared by the dialog bodies; each one lays out a single toolkit item at the
 * current cursor.
 */
#include "ui/layout/dialog_layout.hpp"

#include "imgui.h"
#include "imgui_stdlib.h"
#include "ui/fonts/fonts.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

// Subtracts the spacing the layout adds after every item, clamped at zero: with an item spacing of
// 8, asking for 4 adds nothing and asking for 20 adds 12.
void vertical_space(float points) { ImGui::Dummy(ImVec2(0.0f, std::max(0.0f, points - ImGui::GetStyle().ItemSpacing.y))); }

Response centered_text(FontRef font, Rgba color, std::string_view text) {
    const float available = ImGui::GetContentRegionAvail().x;
    const SingleLineText line = layout_single_line(text, font, color, available);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // Half of the width the line leaves free; when the line was cut to fill the whole width, it
    // starts at the left edge.
    const float left = start.x + std::max(0.0f, (available - line.size.x) / 2.0f);
    // The item spans the whole available width and is at least one font size tall, so an empty
    // text still takes up a line and hovering anywhere across the row counts.
    ImGui::Dummy(ImVec2(available, std::max(line.size.y, font.size)));
    DrawListPainter painter = window_painter();
    line.paint(painter, {left, start.y});
    Response response;
    response.min = {left, start.y};
    response.max = {left + line.size.x, start.y + line.size.y};
    response.hovered = ImGui::IsItemHovered();
    // A tooltip appears only when the line was cut. "%.*s" prints exactly the view's bytes,
    // because a string_view need not end in a null character.
    if (response.hovered && line.text != text) ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
    return response;
}

bool text_field(const char* id, std::string& text, const char* hint, float width, const Palette& palette) {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.control_bg)));
    ImGui::SetNextItemWidth(width);
    const bool changed = ImGui::InputTextWithHint(id, hint, &text);
    ImGui::PopStyleColor();
    return changed;
}

float pill_width(std::string_view label, bool primary, float height) {
    // Must choose the same family and size as the pill button does, so that the width measured
    // here matches the width the button takes.
    const FontRef font = ui_services().fonts.get(primary ? kBoldFamily : kProportionalFamily, pill_button_font_size(primary, height));
    return pill_button_width(detail::text_width(font, detail::shown_label(label)), height);
}

}  // namespace qvn
