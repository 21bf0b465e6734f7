/*
 * Draws the card holding the combining switch and one row per adapter, each row with a switch, a
 * test badge, a label and an optional shared-connection warning. Rows are placed by hand from a
 * running Row whose top advances by kRowHeight. Content goes to draw channel 1; the rounded
 * background goes to channel 0 once the bottom is known, and merging puts it beneath the content.
 * Flipped switches are appended to outcome.changes and switch rects to outcome.layout. The
 * returned count applies those changes to a copy of the settings.
 */
#include <algorithm>
#include <string>

#include "imgui.h"
#include "ui/dialogs/combine_parts.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/faded_drawing.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn::combine {
namespace {

constexpr float kRowHeight = 38.0f;
constexpr float kMarginX = 14.0f;
constexpr float kMarginY = 4.0f;
constexpr float kSwitchWidth = 40.0f;
constexpr float kSwitchHeight = 24.0f;
constexpr float kGap = 8.0f;
constexpr float kDisabledOpacity = 0.45f;

// One row of the card: its vertical place and the horizontal extent of its content.
struct Row {
    float top;
    float left;
    float right;
};

// The switch at the row's right edge; returns whether it was flipped this frame.
bool row_switch(const Palette& palette, const Row& row, bool& on, bool enabled, ScreenRect& rect) {
    // Centres the switch vertically in the row: (38 - 24) / 2 = 7 points below the row top.
    ImGui::SetCursorScreenPos(ImVec2(row.right - kSwitchWidth, row.top + (kRowHeight - kSwitchHeight) / 2.0f));
    const bool before = on;
    ImGui::BeginDisabled(!enabled);
    Response response;
    {
        FadedDrawing faded(kDisabledOpacity, !enabled);
        response = show_toggle_switch(palette.success, palette.dark, on);
    }
    ImGui::EndDisabled();
    rect = {response.min, response.max};
    // A disabled switch keeps its earlier value even if the widget wrote to it, so it never
    // reports a flip.
    if (!enabled) on = before;
    return on != before;
}

// The label from the row's left edge up to 12 before `controls_left`, cut with an ellipsis.
void row_label(const Row& row, float controls_left, std::string_view text, Rgba color) {
    const FontRef font = ui_services().fonts.get(ui_services().visuals.text_style(TextStyle::Body).family,
                                                 body_text_size());
    // The label keeps at least 40 points even when the controls crowd the row; layout_single_line
    // cuts longer text to fit.
    const float width = std::max(controls_left - 12.0f - row.left, 40.0f);
    const SingleLineText line = layout_single_line(text, font, color, width);
    DrawListPainter painter = window_painter();
    line.paint(painter, {row.left, row.top + (kRowHeight - line.size.y) / 2.0f});
}

void hairline(const Palette& palette, const Row& row) {
    DrawListPainter painter = window_painter();
    const float y = row.top + kRowHeight - 0.25f;
    const Vec2 line[] = {{row.left, y}, {row.right, y}};
    painter.stroke_path(line, false, 0.5f, palette.separator);
}

// The test result's text, right-aligned before `right`; returns where it starts.
float row_badge(const Palette& palette, const Row& row, float right, const AdapterTestResult* result) {
    if (result == nullptr) return right;
    const ResultBadge badge = result_badge(*result);
    const FontRef font = ui_services().fonts.get(ui_services().visuals.text_style(TextStyle::Body).family,
                                                 body_text_size());
    const float width = detail::text_width(font, badge.text);
    const float left = right - width;
    DrawListPainter painter = window_painter();
    // Uses 1.2 times the font size as the line height when centring the text in the row.
    painter.text(font.font, font.size, {left, row.top + (kRowHeight - font.size * 1.2f) / 2.0f},
                 badge.failed ? palette.danger : palette.success, badge.text);
    return left;
}

void warning_text(const Palette& palette, const Row& row, const std::string& text) {
    ImGui::SetCursorScreenPos(ImVec2(row.left, row.top));
    const float window_left = ImGui::GetWindowPos().x;
    detail::ScopedFont font(ui_services().fonts.get(ui_services().visuals.text_style(TextStyle::Body).family, 11.5f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.warning)));
    // The wrap position is window-local, so the row's right edge is converted from screen space by
    // subtracting the window's left edge and adding the horizontal scroll.
    ImGui::PushTextWrapPos(row.right - window_left + ImGui::GetScrollX());
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace

std::size_t show_networks_card(const Palette& palette, const Settings& settings, const CombineWindowView& view,
                               CombineWindowOutcome& outcome, bool& combining) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Keeps the card at least 108 points wide, leaving 80 points between the margins.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 2.0f * kMarginX + 80.0f);
    // The background's height is known only after every row is placed, so content is drawn on
    // channel 1 first and the background later on channel 0 beneath it.
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);

    Row row{top.y + kMarginY, top.x + kMarginX, top.x + width - kMarginX};
    if (row_switch(palette, row, combining, true, outcome.layout.combining_switch)) outcome.changes.combining = combining;
    row_label(row, row.right - kSwitchWidth, "Combine internet connections", palette.text);
    // With no adapters, a second row holding the message takes the place of the separator.
    if (view.adapters.empty()) {
        row.top += kRowHeight;
        row_label(row, row.right, "No connected networks found.", palette.text_secondary);
    } else {
        hairline(palette, row);
    }

    const std::vector<AdapterTestResult> no_results;
    // view.test_results may be null, and lookups on the empty vector then find no result for any
    // adapter.
    const std::vector<AdapterTestResult>& results = view.test_results ? *view.test_results : no_results;
    for (std::size_t i = 0; i < view.adapters.size(); ++i) {
        const NetworkAdapter& adapter = view.adapters[i];
        row.top += kRowHeight;
        // IDs by index keep each row's switch state apart, even for two adapters with the same
        // name.
        ImGui::PushID(static_cast<int>(i));
        // A switch is on when the adapter's name is in settings.networks. A switch is enabled only
        // while combining is on.
        bool on = std::find(settings.networks.begin(), settings.networks.end(), adapter.name) != settings.networks.end();
        ScreenRect switch_rect;
        if (row_switch(palette, row, on, combining, switch_rect)) outcome.changes.switches.emplace_back(adapter.name, on);
        ImGui::PopID();
        outcome.layout.adapter_switches.push_back(switch_rect);

        const float badge_left = row_badge(palette, row, row.right - kSwitchWidth - kGap, find_test_result(results, adapter.name));
        row_label(row, badge_left, adapter_row_label(adapter), palette.text);
        // No separator is drawn under the last row.
        if (i + 1 < view.adapters.size()) hairline(palette, row);
        if (const auto warning = shared_connection_warning(results, adapter.name)) {
            warning_text(palette, Row{row.top + kRowHeight, row.left, row.right}, *warning);
            // The cursor after the warning gives the text's height. Subtracting kRowHeight lets
            // the next += kRowHeight place the next row 4 points below the text, and bottom is
            // computed the same way.
            row.top = ImGui::GetCursorScreenPos().y + 4.0f - kRowHeight;
        }
    }
    const float bottom = row.top + kRowHeight + kMarginY;

    list->ChannelsSetCurrent(0);
    {
        DrawListPainter painter = window_painter();
        const Vec2 min{top.x, top.y};
        const Vec2 max{top.x + width, bottom};
        painter.fill_rect(min, max, 10.0f, palette.sunken_bg);
        painter.stroke_rect(min, max, 10.0f, 1.0f, palette.separator);
    }
    list->ChannelsMerge();
    // Resets the cursor and reserves the whole card as one item, so the layout continues below it.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, bottom - top.y));

    // Applies this frame's changes to a copy, so the count matches the switches as they are now
    // drawn.
    Settings after = settings;
    apply_combine_changes(after, outcome.changes);
    return count_selected_present(view.adapters, after.networks);
}

}  // namespace qvn::combine
