/*
 * Builds and draws the selected download's side panel. It has a title row with the file name and
 * pill buttons, a strip showing how far each segment has got, and label/value rows in one or two
 * columns that end with an editable speed limit. The pure helpers details_left_column,
 * details_right_column and segment_map turn a Download into text rows and width fractions. The
 * show_ and paint_ functions lay those out with ImGui cursor moves and a DrawListPainter. No
 * control changes the download directly: each click or edit pushes an action onto the caller's
 * UiActions. The only state kept from frame to frame is app.speed_limit_edit, which switches the
 * speed-limit row between a drag control and text entry.
 */
#include "ui/main_window/details_panel.hpp"

#include "model/text/date_time_text.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "imgui.h"
#include "imgui_stdlib.h"
#include "model/text/display_text.hpp"
#include "platform/local_time.hpp"
#include "ui/controls/drag_number.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/list/row_actions.hpp"
#include "ui/main_window/speed_card/speed_limit_text.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/window/input_keys.hpp"

namespace qvn {

namespace {

// Maps each Status to the word shown in the Status row. The switch has no default, so a value
// outside the listed enumerators falls through to the empty string at the end.
std::string status_word(Status status) {
    switch (status) {
        case Status::Queued:
            return "Queued";
        case Status::Connecting:
            return "Connecting\u2026";
        case Status::Downloading:
            return "Downloading";
        case Status::Paused:
            return "Paused";
        case Status::Completed:
            return "Completed";
        case Status::Failed:
            return "Failed";
    }
    return "";
}

// Gives each network's share of all bytes received, rounded to a whole percent and joined by a
// middle dot. For example, 300 and 100 bytes give "A 75% · B 25%".
std::string networks_text(const Download& d) {
    std::uint64_t sum = 0;
    for (const auto& entry : d.network_bytes) sum += entry.second;
    // When every entry is zero the divisor becomes 1, so each share prints 0% instead of dividing
    // by zero.
    const double total = sum == 0 ? 1.0 : static_cast<double>(sum);
    std::string out;
    for (const auto& [name, bytes] : d.network_bytes) {
        if (!out.empty()) out += " \u00b7 ";
        out += fmt::format("{} {:.0f}%", name, static_cast<double>(bytes) * 100.0 / total);
    }
    return out;
}

std::string format_added(const DateTime& added) {
    // The strftime-style pattern gives the abbreviated month, the space-padded day, the year and
    // the 24-hour time.
    return format_in_own_offset(added, "%b %e %Y, %H:%M");
}

}  // namespace

// Rows in the order they are shown. Connections reads like "3 active of 8 · resumable". The
// Networks row appears only when per-network byte counts exist.
DetailRows details_left_column(const Download& d) {
    DetailRows rows;
    rows.emplace_back("Address", d.url);
    rows.emplace_back("Saved to", download_path(d).string());
    rows.emplace_back("Connections", fmt::format("{} active of {} \u00b7 {}", d.open_connections, d.connections,
                                                 d.resumable ? "resumable" : "single stream"));
    if (!d.network_bytes.empty()) rows.emplace_back("Networks", networks_text(d));
    return rows;
}

DetailRows details_right_column(const Download& d) {
    DetailRows rows;
    // Whenever an error is set it takes over the Status row, whatever the status field says.
    rows.emplace_back("Status", d.error ? fmt::format("Failed \u2014 {}", *d.error) : status_word(d.status));
    rows.emplace_back("Size", d.total ? format_size(*d.total) : "Unknown");
    if (d.status == Status::Downloading) {
        // Without a known size, or at a speed under 1 byte per second, there is no sensible
        // estimate, so the row says Calculating instead.
        if (!d.total || d.speed_bps < 1.0) {
            rows.emplace_back("Time left", "Calculating\u2026");
        } else {
            // Capped at the total so that total minus done cannot wrap around as an unsigned
            // value. Example: total 10,000,000, done 4,000,000 and speed 2,000,000 B/s give 3
            // seconds.
            const std::uint64_t done = std::min(*d.total, d.downloaded + d.live_bytes);
            std::string left = format_time_left(saturating_to_u64(static_cast<double>(*d.total - done) / d.speed_bps));
            constexpr std::string_view kSuffix = " left";
            // The label already says Time left, so a trailing " left" from the shared formatter is
            // cut off.
            if (left.ends_with(kSuffix)) left.resize(left.size() - kSuffix.size());
            rows.emplace_back("Time left", left);
        }
    } else if (d.finished && d.active_ms >= 1000) {
        // Shown only for a finished download with at least one second of active time. Integer
        // division drops the remainder, so 2,500 ms shows as 2 seconds.
        rows.emplace_back("Took", format_elapsed(d.active_ms / 1000));
    }
    rows.emplace_back("Added", format_added(d.added));
    return rows;
}

// Each segment with a known end adds a boundary at its start. Once its position has passed the
// start, it also adds a filled span from the start to the position, capped at the segment's end.
// Both are fractions of the total. Example: total 1000 and a segment from 250 to 500 at position
// 400 give the fill 0.25..0.4 and a boundary at 0.25.
std::optional<SegmentMap> segment_map(const Download& d) {
    if (!d.total || d.segments.empty() || d.status == Status::Completed) return std::nullopt;
    // A total of zero is treated as 1 so that the divisions below stay finite.
    const double total = *d.total == 0 ? 1.0 : static_cast<double>(*d.total);
    SegmentMap map;
    for (const Segment& s : d.segments) {
        // Segments whose end is unknown are skipped entirely and add neither fill nor boundary.
        if (s.end == Segment::kUnknownEnd) continue;
        const float from = static_cast<float>(static_cast<double>(s.start) / total);
        const float to = static_cast<float>(static_cast<double>(std::min(s.pos, s.end)) / total);
        if (to > from) map.filled.push_back({from, to});
        map.boundaries.push_back(from);
    }
    return map;
}

namespace {

// Fixed width of the label cell, so every value starts kLabelWidth + kCellGap from the row's left
// edge.
constexpr float kLabelWidth = 84.0f;
// Between a label cell and its value: the style's horizontal item spacing.
constexpr float kCellGap = 8.0f;
// Height every detail row reserves; the text is centred vertically inside it.
constexpr float kRowHeight = 18.0f;
// The least room a value needs beside its label for the two columns to stand side by side.
constexpr float kLeastValueWidth = 80.0f;

// Paints the label and the value straight onto the draw list, then reserves the row with a Dummy
// so the cursor advances and hovering can be tested. The value is shortened to the width left
// after the label and the gap. Only when shortening changed it does hovering show the full value
// as a tooltip.
void show_detail_row(const Palette& palette, const std::string& label, const std::string& value) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    DrawListPainter painter = window_painter();
    const FontRef font = ui_font(kProportionalFamily, 12.0f);
    painter.text(font.font, font.size, {start.x, start.y + (kRowHeight - font.size) / 2.0f}, palette.text_secondary, label);
    const SingleLineText shown = layout_single_line(value, font, palette.text, width - kLabelWidth - kCellGap);
    shown.paint(painter, {start.x + kLabelWidth + kCellGap, start.y + (kRowHeight - font.size) / 2.0f});
    ImGui::Dummy(ImVec2(width, kRowHeight));
    // The value is passed through "%s" so that percent signs in it are not read as format
    // directives.
    if (shown.text != value && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", value.c_str());
}

// The Combined row shows activity chevrons in place of a value text. Its Dummy reserves the label,
// the gap and a fixed 110 points rather than the full content width.
void show_combined_row(const Palette& palette) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    DrawListPainter painter = window_painter();
    const FontRef font = ui_font(kProportionalFamily, 12.0f);
    painter.text(font.font, font.size, {start.x, start.y + (kRowHeight - font.size) / 2.0f}, palette.text_secondary, "Combined");
    paint_activity_chevrons(painter, start.x + kLabelWidth + kCellGap, start.y + kRowHeight / 2.0f, palette.accent);
    ImGui::Dummy(ImVec2(kLabelWidth + kCellGap + 110.0f, kRowHeight));
}

// The speed limit in KiB/s: dragged, or typed after a click (the typed text is read with
// parse_speed_limit_text, which the toolkit's own text entry could not use).
void show_speed_limit_row(MainApp& app, const Palette& palette, const Download& d, UiActions& actions) {
    // The label is painted at the row's left, then the cursor moves to the value cell so the
    // control lines up with the other rows' values. The control is at least 40 points wide.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    DrawListPainter painter = window_painter();
    const FontRef font = ui_font(kProportionalFamily, 12.0f);
    painter.text(font.font, font.size, {start.x, start.y + (kRowHeight - font.size) / 2.0f}, palette.text_secondary,
                 "Speed limit");
    ImGui::SetCursorScreenPos(ImVec2(start.x + kLabelWidth + kCellGap, start.y));
    ImGui::SetNextItemWidth(std::max(40.0f, ImGui::GetContentRegionAvail().x));
    detail::ScopedFont scoped(font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 1.0f));
    // The limit is stored in bytes per second, but the row works in KiB, so integer division drops
    // any remainder below 1024.
    const std::uint64_t current = d.speed_limit / 1024;
    // While app.speed_limit_edit holds text the row is a text field; otherwise it is a drag
    // control. The string lives in the app, so text-entry mode lasts across frames until it is
    // reset.
    if (app.speed_limit_edit) {
        // Focus is requested only while no item is active. Once the field is active it stops
        // asking, and it never pulls focus from a control that is being used.
        if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
        const bool entered = ImGui::InputText("##speed-limit-text", &*app.speed_limit_edit, ImGuiInputTextFlags_EnterReturnsTrue);
        const bool escape = ImGui::IsKeyPressed(kKeyEscape, false);
        // Enter, or leaving the field any way except Escape, commits the typed text. A value equal
        // to the current one pushes no action. Escape throws the text away. Both paths end the
        // edit by resetting the string.
        if (entered || (ImGui::IsItemDeactivated() && !escape)) {
            const std::uint64_t typed = parse_speed_limit_text(*app.speed_limit_edit);
            // Converted back to bytes: typing 512 pushes 524,288.
            if (typed != current) actions.push_back(action::SetSpeedLimit{d.id, typed * 1024});
            app.speed_limit_edit.reset();
        } else if (escape) {
            app.speed_limit_edit.reset();
        }
    } else {
        std::uint64_t value = current;
        const std::uint64_t min = 0;
        const std::uint64_t max = kMaxSpeedLimitKib;
        const std::string shown = format_speed_limit_value(value);
        // The drag changes the value by 16 KiB per pixel of mouse movement. NoInput turns off the
        // toolkit's own text entry, and AlwaysClamp keeps the value within 0..kMaxSpeedLimitKib.
        if (ImGui::DragScalar("##speed-limit", ImGuiDataType_U64, &value, 16.0f, &min, &max, shown.c_str(),
                              ImGuiSliderFlags_NoInput | ImGuiSliderFlags_AlwaysClamp)) {
            actions.push_back(action::SetSpeedLimit{d.id, value * 1024});
        }
        // A click that was not a drag switches to text entry. The field starts with the current
        // KiB value, or empty when that value is 0.
        if (item_released_by_click()) {
            app.speed_limit_edit = current == 0 ? std::string() : std::to_string(current);
            ui_services().repaint.request_repaint();  // the text field takes the keyboard next frame
        }
    }
    ImGui::PopStyleVar();
}

// A title-row button: its label, whether it is drawn as the bold primary pill, and the action
// pushed when it is clicked.
struct TitleButton {
    const char* label;
    bool primary;
    UiAction action;
};

// Open is offered only for a Completed download. It comes first, so the layout in
// show_details_actions places it rightmost.
std::vector<TitleButton> title_buttons(const Download& d) {
    std::vector<TitleButton> buttons;
    if (d.status == Status::Completed) buttons.push_back({"Open", true, action::OpenFile{download_path(d)}});
    buttons.push_back({"Show in Folder", false, action::ShowInFolder{download_path(d)}});
    buttons.push_back({"Copy Link", false, action::CopyLink{d.url}});
    return buttons;
}

// Width from the label measured in the font chosen for the button's kind, at the 28-point row
// height used by the title row.
float title_button_width(const TitleButton& button) {
    const FontRef font = ui_font(button.primary ? kBoldFamily : kProportionalFamily, pill_button_font_size(button.primary, 28.0f));
    return pill_button_width(detail::text_width(font, button.label), 28.0f);
}

constexpr float kTitleGap = 8.0f;

// The title row: the name, then the buttons from the right edge (the first is the rightmost), 8
// apart. In the fixed-width panel a button that finds no room left of the ones placed goes to a
// row of its own under them, so every button keeps its size; the name is drawn whole on one line
// and clipped where the first row's buttons begin.
void show_details_actions(const Palette& palette, const Download& d, UiActions& actions) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float row_height = 28.0f;
    DrawListPainter painter = window_painter();
    const FontRef name_font = ui_font(kBoldFamily, 15.0f);
    const float name_width = detail::text_width(name_font, d.file_name);
    // row_left is the left limit of the first row's free room: just past the name plus a gap, but
    // never beyond the right edge.
    float row_left = std::min(start.x + name_width + kTitleGap, start.x + width);
    float right = start.x + width;
    float top = start.y;
    float name_right = start.x + width;
    for (const TitleButton& button : title_buttons(d)) {
        const float button_width = title_button_width(button);
        // right below the right edge means at least one button is already placed on this row.
        const bool row_has_buttons = right < start.x + width;
        // A button that does not fit starts a new row if the current row already holds buttons, or
        // if this is the first row, where the name alone may crowd it out. An empty lower row
        // never wraps again, so a button wider than the panel stays there instead of wrapping
        // forever. Example: width 300 and a name 200 wide give row_left at 208. An 80-wide button
        // fits at 220, but the next 80-wide button, ending at 212, would start at 132 and wraps.
        if (right - button_width < row_left && (row_has_buttons || top == start.y)) {
            top += row_height + kTitleGap;
            right = start.x + width;
            row_left = start.x;
        }
        right -= button_width;
        // Only first-row buttons limit the name. If the first button already wrapped, the name
        // keeps the full width.
        if (top == start.y) name_right = right - kTitleGap;
        ImGui::SetCursorScreenPos(ImVec2(right, top));
        if (show_pill_button(palette, button.label, button.primary, row_height).clicked) actions.push_back(button.action);
        right -= kTitleGap;
    }
    // The name is clipped to its room rather than shortened with an ellipsis.
    ImGui::PushClipRect(ImVec2(start.x, start.y), ImVec2(name_right, start.y + row_height), true);
    painter.text(name_font.font, name_font.size, {start.x, start.y + (row_height - name_font.size) / 2.0f}, palette.text,
                 d.file_name);
    ImGui::PopClipRect();
    // The cursor returns to the start, and the Dummy spans every button row, so the content below
    // begins under the lowest row.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(width, top + row_height - start.y));
}

// Draws a 12-point strip: the background, then filled spans in the accent colour while active or
// tertiary otherwise. Last come 1-point lines in the window background colour at each segment
// start, cutting visible gaps between neighbouring segments. When segment_map gives none, nothing
// is drawn or reserved.
void paint_segment_map(const Palette& palette, const Download& d) {
    const std::optional<SegmentMap> map = segment_map(d);
    if (!map) return;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    DrawListPainter painter = window_painter();
    const Vec2 min{start.x, start.y};
    const Vec2 max{start.x + width, start.y + 12.0f};
    painter.fill_rect(min, max, 4.0f, palette.control_bg);
    const Rgba fill = is_active(d.status) ? palette.accent : palette.text_tertiary;
    for (const SegmentSpan& span : map->filled) {
        painter.fill_rect({min.x + span.from * width, min.y}, {min.x + span.to * width, max.y}, 0.0f, fill);
    }
    for (const float x : map->boundaries) {
        const float px = min.x + x * width;
        painter.fill_rect({px - 0.5f, min.y}, {px + 0.5f, max.y}, 0.0f, palette.window_bg);
    }
    ImGui::Dummy(ImVec2(width, 12.0f));
    vertical_space(4.0f);
}

}  // namespace

void show_details_side_panel(MainApp& app, const Palette& palette, const Download& d, UiActions& actions) {
    show_details_actions(palette, d, actions);
    vertical_space(6.0f);
    paint_segment_map(palette, d);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Each column gets half of the width left after one item spacing.
    const float column = (ImGui::GetContentRegionAvail().x - spacing) / 2.0f;
    const auto carrying = std::ranges::count_if(d.network_bytes, [](const auto& n) { return n.second > 0; });
    // The Combined row shows only while the download is active, moving, and at least two networks
    // have carried bytes.
    const bool combined = is_active(d.status) && d.speed_bps > 0.0 && carrying >= 2;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar;
    // Example: 320 points available and an 8-point spacing give columns of 156. That leaves 156 -
    // 84 - 8 = 64 for values, under 80, so the panel falls back to a single column.
    if (column - kLabelWidth - kCellGap < kLeastValueWidth) {
        // Two columns would leave their values no room beside the labels: the right column's
        // rows follow the left column's.
        ImGui::BeginChild("details-left", ImVec2(0.0f, 0.0f), false, flags);
        for (const auto& [label, value] : details_left_column(d)) show_detail_row(palette, label, value);
        if (combined) show_combined_row(palette);
        for (const auto& [label, value] : details_right_column(d)) show_detail_row(palette, label, value);
        show_speed_limit_row(app, palette, d, actions);
        ImGui::EndChild();
        return;
    }
    // Saved so the right child can be placed beside the left one by moving the cursor back up to
    // this height.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    ImGui::PushItemWidth(column);
    ImGui::BeginChild("details-left", ImVec2(column, 0.0f), false, flags);
    for (const auto& [label, value] : details_left_column(d)) show_detail_row(palette, label, value);
    if (combined) show_combined_row(palette);
    ImGui::EndChild();
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGui::SetCursorScreenPos(ImVec2(top.x + column + spacing, top.y));
    ImGui::BeginChild("details-right", ImVec2(column, 0.0f), false, flags);
    for (const auto& [label, value] : details_right_column(d)) show_detail_row(palette, label, value);
    show_speed_limit_row(app, palette, d, actions);
    ImGui::EndChild();
}

}  // namespace qvn
