/*
 * Lays out the main content area: either the Settings page, or the top bar, the speed dashboard
 * and the filtered download list. show_main_content fills the top bar's inputs from the view
 * counts and builds a ListFilter from the app's view, excluded id and lower-cased search. It then
 * shows either an empty state or the rows. Only the rows that meet the viewport are drawn, while a
 * dummy keeps the list's full height. The last scroll time stored in app.last_scroll_at decides
 * whether rows are drawn as settled.
 */
#include "ui/main_window/list/list_view.hpp"

#include <cmath>

#include "imgui.h"
#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/list/download_row.hpp"
#include "ui/main_window/list/list_filter.hpp"
#include "ui/main_window/list/list_top_bar.hpp"
#include "ui/main_window/speed_card/speed_dashboard.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/settings/settings_write_back.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/wheel_scroll.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

constexpr auto kSettleTime = std::chrono::milliseconds(250);

void show_settings_view(MainApp& app, const Palette& palette, ContentInput& input) {
    // This copy lets write_back_settings compare the values before and after the page edits
    // input.settings.
    const Settings before = input.settings;
    text_item(ui_font(kDisplayFamily, 26.0f), palette.text, "Settings");
    vertical_space(12.0f);
    // NoScrollWithMouse leaves wheel scrolling to apply_wheel_scroll.
    ImGui::BeginChild("settings-page", ImVec2(0.0f, 0.0f), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
    apply_wheel_scroll();
    show_settings_page(palette, input.settings, app);
    ImGui::EndChild();
    write_back_settings(*app.engine, before, input.settings);
}

void show_empty_state(const Palette& palette) {
    const float available = ImGui::GetContentRegionAvail().y;
    // Pushes the block down 30 % of the remaining height, rounded to 1/32 of a point.
    vertical_space(std::round(available * 0.3f * 32.0f) / 32.0f);
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float cx = start.x + width / 2.0f;
    DrawListPainter painter = window_painter();
    painter.fill_circle({cx, start.y + 28.0f}, 28.0f, palette.control_bg);
    paint_glyph(painter, {cx, start.y + 28.0f}, 28.0f, GlyphKind::DownloadArrow, palette.text_tertiary);
    ImGui::Dummy(ImVec2(width, 56.0f));
    vertical_space(8.0f);
    const FontRef title_font = ui_font(kBoldFamily, 17.0f);
    const std::string_view title = "No Downloads";
    const float title_y = ImGui::GetCursorScreenPos().y;
    painter.text(title_font.font, title_font.size, {cx - detail::text_width(title_font, title) / 2.0f, title_y}, palette.text, title);
    ImGui::Dummy(ImVec2(width, title_font.size));
    const FontRef text_font = body_font();
    const std::string_view body = "Press Ctrl+N, paste a link, or download from your browser.";
    const float body_y = ImGui::GetCursorScreenPos().y;
    painter.text(text_font.font, text_font.size, {cx - detail::text_width(text_font, body) / 2.0f, body_y},
                 palette.text_secondary, body);
    ImGui::Dummy(ImVec2(width, text_font.size));
}

void show_rows(MainApp& app, const Palette& palette, const std::vector<const Download*>& visible, SteadyTime now,
               UiActions& actions) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::BeginChild("download-list", ImVec2(0.0f, 0.0f), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
    const bool scrolled = apply_wheel_scroll();
    // A scroll is recorded when apply_wheel_scroll moved the list or when the wheel turned over
    // the hovered window.
    if (scrolled || (io.MouseWheel != 0.0f && ImGui::IsWindowHovered())) app.last_scroll_at = now;
    const bool settled = list_settled(app.last_scroll_at, now);
    // The repaint comes at 260 ms, just past the 250 ms settle time, so a settled frame is drawn
    // even when no further input arrives.
    if (!settled) ui_services().request_repaint_after(std::chrono::milliseconds(260));

    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float pitch = kRowHeight + spacing;
    const std::size_t n = visible.size();
    // There is no spacing after the last row, so n rows take n * pitch - spacing. With n = 0 this
    // is negative, which is why the dummy height is clamped to zero below.
    const float content_height = static_cast<float>(n) * pitch - spacing;
    const float scroll = ImGui::GetScrollY();
    const RowRange range = visible_row_range(scroll, scroll + ImGui::GetWindowHeight(), pitch, n);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Moves the cursor to the top of the first drawn row; with pitch 70 and first 5, that is 350
    // points down.
    ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + static_cast<float>(range.first) * pitch));
    show_download_row(visible, range, palette, app.selection, settled, actions);
    // The content keeps the whole list's height so the scroll bar and range stay right.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(1.0f, std::max(0.0f, content_height)));
    ImGui::EndChild();
}

}  // namespace

// No recorded scroll means the list is settled. A scroll time later than now counts as unsettled.
// Otherwise the list settles only after strictly more than 250 ms, so exactly 250 ms is still
// unsettled.
bool list_settled(const std::optional<SteadyTime>& last_scroll_at, SteadyTime now) {
    if (!last_scroll_at) return true;
    if (now < *last_scroll_at) return false;
    return now - *last_scroll_at > kSettleTime;
}

void show_main_content(MainApp& app, const Palette& palette, ContentInput input, UiActions& actions) {
    if (app.view == SidebarView::Settings) {
        show_settings_view(app, palette, input);
        return;
    }
    // Uses the caller's precomputed counts when given; otherwise it counts in one pass here.
    const ViewCounts counts = input.counts != nullptr ? *input.counts : count_views(input.downloads);
    const std::size_t count = counts.of(app.view);
    const std::size_t active = counts.active;
    TopBarInput bar;
    bar.count_line = format_count_line(count, active);
    bar.width_class = width_class(ImGui::GetContentRegionAvail().x);
    bar.search_width = search_field_width(bar.width_class);
    bar.dark = palette.dark;
    bar.any_active = active > 0;
    bar.queue_stopped = input.queue_stopped;
    show_list_top_bar(app, palette, bar);
    vertical_space(8.0f);
    show_speed_dashboard(app, palette, input.downloads, input.settings, input.now, actions);

    // The search text is lower-cased here because filter_accepts expects a lower-cased needle.
    const ListFilter filter{app.view, app.excluded_id, lower_case(app.search)};
    const std::vector<const Download*> visible = visible_downloads(input.downloads, filter);
    if (visible.empty()) {
        show_empty_state(palette);
        return;
    }
    show_rows(app, palette, visible, input.now, actions);
}

}  // namespace qvn
