/*
 * Implements the setting row. show_setting_row first runs the caller's controls through a
 * RowControls placer that walks leftwards from the right edge. It then draws the label in the
 * width left over and reserves the whole row as one item. Widget IDs are scoped by the label, so
 * each row's controls may reuse the same names.
 */
#include "ui/settings/setting_row.hpp"

#include <algorithm>
#include <string>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

void RowControls::place(Vec2 size) {
    // Spacing goes only between controls: with right at 600 and spacing of 8, a 40-wide control
    // starts at 560 and a following 30-wide one at 522.
    if (!first_) right_ -= spacing_;
    first_ = false;
    right_ -= size.x;
    ImGui::SetCursorScreenPos(ImVec2(right_, top_ + (kSettingRowHeight - size.y) / 2.0f));
}

// Subtracts the spacing that a next control would need, and never goes below zero.
float RowControls::remaining_width() const { return std::max(right_ - (first_ ? 0.0f : spacing_) - left_, 0.0f); }

Response add_row_switch(const Palette& palette, RowControls& controls, bool& on) {
    // Keyed by name: the row's label keeps it apart, and the flag may be a local copy.
    return controls.add(kToggleSwitchSize, [&] { return show_toggle_switch(palette.success, palette.dark, on, "switch"); });
}

float setting_label_width(float row_width, float controls_width) {
    // For example, a 500-wide row whose controls take 300 leaves 188 for the label, but the label
    // never gets less than 40, even if it then overlaps the controls.
    return std::max(row_width - controls_width - kRowLabelGap, kRowLabelMinWidth);
}

namespace {

void show_row_label(const Palette& palette, std::string_view label, Vec2 top_left, float width) {
    const TextStyleFont& style = ui_services().visuals.text_style(TextStyle::Body);
    const FontRef font = ui_services().fonts.get(style.family, style.size);
    const SingleLineText line = layout_single_line(label, font, palette.text, width);
    const float y = top_left.y + (kSettingRowHeight - line.size.y) / 2.0f;
    DrawListPainter painter = window_painter();
    line.paint(painter, {top_left.x, y});
    if (line.text == label) return;
    const ImRect area(ImVec2(top_left.x, top_left.y), ImVec2(top_left.x + width, top_left.y + kSettingRowHeight));
    const std::string text(label);
    // The hover area spans the label's given width and the full row height, keyed by the label
    // text; it is tested only when the text was cut.
    if (detail::interact(area, ImGui::GetID(text.c_str()), detail::Sense::Hover).hovered) {
        ImGui::SetTooltip("%s", text.c_str());
    }
}

}  // namespace

void show_setting_row(const Palette& palette, std::string_view label, RowEnd end,
                      const std::function<void(RowControls&)>& controls) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float right = top.x + width;

    ImGui::PushID(label.data(), label.data() + label.size());
    RowControls placer(top.x, right, top.y, ImGui::GetStyle().ItemSpacing.x);
    // The controls run before the label because the label's width depends on where the leftmost
    // control ended.
    controls(placer);
    const float label_width = setting_label_width(width, right - placer.controls_left());
    show_row_label(palette, label, {top.x, top.y}, label_width);
    ImGui::PopID();

    if (end == RowEnd::Hairline) {
        DrawListPainter painter = window_painter();
        const float y = top.y + kSettingRowHeight + 0.5f;
        const Vec2 line[] = {{top.x, y}, {right, y}};
        painter.stroke_path(line, false, 0.5f, palette.separator);
    }
    // Returning to the row's top and adding one full-size Dummy advances the layout by exactly one
    // row, wherever the controls left the cursor.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, kSettingRowHeight));
}

}  // namespace qvn
