/*
 * Draws the left side panel: a title row, a scrolling navigation list of library views and
 * categories with their counts, and a footer pinned to the bottom. The footer holds the network
 * and total speed read-outs, the speed limit and the Settings row. Clicking any row sets app.view,
 * which the rest of the frame reads to choose the central content. The footer's height is worked
 * out first from the number of network rows, so the navigation child gets only the space above it.
 */
#include "ui/main_window/sidebar/side_panel.hpp"

#include <algorithm>
#include <mutex>

#include <fmt/format.h>

#include "model/enum_names.hpp"
#include "model/text/display_text.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/frame_rules.hpp"
#include "ui/main_window/list/list_filter.hpp"
#include "ui/main_window/list/row_actions.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/icon_images.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/wheel_scroll.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

// There are five fixed library views. Three take their tile colour from the palette, and History
// uses a fixed violet.
std::vector<SidebarRow> library_rows(const Palette& palette) {
    return {
        {SidebarView::AllDownloads, "All Downloads", TileIcon::AllDownloads, palette.accent},
        {SidebarView::Downloading, "Downloading", TileIcon::Downloading, palette.success},
        {SidebarView::Queue, "Queue", TileIcon::Queue, palette.warning},
        {SidebarView::History, "History", TileIcon::History, rgb_hex(0x8E6EE6)},
        {SidebarView::Unfinished, "Unfinished", TileIcon::Unfinished, palette.danger},
    };
}

// There is one row per category name, in order. The category number is used as its SidebarView
// value and is added to TileIcon::Video to pick the icon. For category 2, for example, the view is
// SidebarView value 2 and the icon is the second one after Video.
std::vector<SidebarRow> category_rows() {
    std::vector<SidebarRow> rows;
    for (std::uint8_t c = 0; c < kCategoryNames.size(); ++c) {
        const auto category = static_cast<Category>(c);
        rows.push_back({static_cast<SidebarView>(c), kCategoryNames[c],
                        static_cast<TileIcon>(static_cast<std::uint8_t>(TileIcon::Video) + c), category_colour(category)});
    }
    return rows;
}

std::size_t sidebar_count(SidebarView view, std::span<const Download> downloads) { return view_count(view, downloads); }

std::string total_speed_text(double total) {
    // Any positive total shows as a down arrow followed by a size per second, with the double
    // saturated into 64 bits. Zero or a negative total reads "Idle".
    if (total > 0.0) return fmt::format("\u2193 {}/s", format_size(saturating_to_u64(total)));
    return "Idle";
}

std::string global_limit_text(const Settings& settings) {
    if (settings.speed_limit_kib == 0) return "No speed limit";
    // The KiB limit is multiplied by 1024 unless that would overflow, in which case it is capped
    // at UINT64_MAX. For example, 512 KiB becomes 524288 bytes.
    const std::uint64_t bytes = settings.speed_limit_kib > UINT64_MAX / 1024 ? UINT64_MAX : settings.speed_limit_kib * 1024;
    return fmt::format("Limited to {}/s", format_size(bytes));
}

std::string network_speed_text(const std::string& name, double speed) {
    return fmt::format("{}  {}/s", name, format_size(saturating_to_u64(speed)));
}

std::vector<std::pair<std::string, double>> shown_network_speeds(
    const Settings& settings, std::span<const std::pair<std::string, double>> network_speeds) {
    std::vector<std::pair<std::string, double>> shown;
    // Nothing is shown unless networks are bonded. When they are, only speeds whose name appears
    // in settings.networks are kept, in the engine's order.
    if (!settings.bond_networks) return shown;
    for (const auto& entry : network_speeds) {
        if (std::ranges::find(settings.networks, entry.first) != settings.networks.end()) shown.push_back(entry);
    }
    return shown;
}

namespace {

constexpr float kRowHeight = 28.0f;
constexpr float kLabelRowHeight = 26.0f;  // the style's interact height

// One navigation row; true when clicked.
bool show_sidebar_row(const Palette& palette, const SidebarRow& row, std::size_t count, bool selected, bool show_count) {
    const float width = ImGui::GetContentRegionAvail().x;
    // The row's id is hashed from its label text, so each row's label must be distinct within the
    // panel for clicks to reach the right row.
    const ImGuiID id = ImGui::GetID(row.label.data(), row.label.data() + row.label.size());
    const Response response = detail::allocate(ImVec2(width, kRowHeight), id, detail::Sense::Click);
    DrawListPainter painter = window_painter();
    // A selected row gets a stronger tint than a hovered one: text-colour alpha 30 in dark mode
    // and 20 in light mode, against 12 for hover.
    if (selected) {
        painter.fill_rect(response.min, response.max, 7.0f, with_alpha(palette.text, palette.dark ? 30 : 20));
    } else if (response.hovered) {
        painter.fill_rect(response.min, response.max, 7.0f, with_alpha(palette.text, 12));
    }
    const float cy = (response.min.y + response.max.y) / 2.0f;
    paint_tile_icon(ImGui::GetWindowDrawList(), {response.min.x + 19.0f, cy}, 22.0f, row.icon, row.colour, palette.dark);
    const FontRef label_font = ui_font(kProportionalFamily, 13.5f);
    painter.text(label_font.font, label_font.size, {response.min.x + 36.0f, cy - label_font.size / 2.0f}, palette.text,
                 row.label);
    // The count is right-aligned 10 px from the row's edge. It is left out when it is zero or when
    // show_count is false, as it is for the Settings row.
    if (show_count && count > 0) {
        const FontRef count_font = ui_font(kProportionalFamily, 12.0f);
        const std::string digits = std::to_string(count);
        const float w = detail::text_width(count_font, digits);
        painter.text(count_font.font, count_font.size, {response.max.x - 10.0f - w, cy - count_font.size / 2.0f},
                     palette.text_secondary, digits);
    }
    return response.clicked;
}

// A row of the interact height holding 8 px of space and a one-line label centred on the row.
void label_row(FontRef font, Rgba colour, std::string_view text) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The text is laid out in the width minus the 8 px indent, so the indented label still ends at
    // the region's right edge.
    const SingleLineText line = layout_single_line(text, font, colour, width - 8.0f);
    DrawListPainter painter = window_painter();
    line.paint(painter, {start.x + 8.0f, start.y + (kLabelRowHeight - line.size.y) / 2.0f});
    // The Dummy reserves the full row so that the cursor moves below the label, which was painted
    // directly.
    ImGui::Dummy(ImVec2(width, kLabelRowHeight));
}

void show_sidebar_heading(const Palette& palette, std::string_view text) {
    vertical_space(4.0f);
    label_row(ui_font(kBoldFamily, 11.0f), palette.text_secondary, text);
    vertical_space(2.0f);
}

void show_sidebar_title(const Palette& palette) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float row_height = kLabelRowHeight;
    const float icon_left = start.x + 4.0f;
    const float cy = start.y + row_height / 2.0f;
    // The icon is a 24 px square, 4 px in from the left and centred vertically on the row; the
    // name starts 8 px after it.
    paint_app_icon(ImGui::GetWindowDrawList(), {icon_left, cy - 12.0f}, {icon_left + 24.0f, cy + 12.0f}, palette.dark);
    const FontRef font = ui_font(kBoldFamily, 13.0f);
    const float text_left = icon_left + 24.0f + 8.0f;
    const SingleLineText name = layout_single_line(
        "Quorvane", font, palette.text, ImGui::GetContentRegionAvail().x - (text_left - start.x));
    DrawListPainter painter = window_painter();
    name.paint(painter, {text_left, cy - name.size.y / 2.0f});
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, row_height));
}

void show_sidebar_nav(MainApp& app, const Palette& palette, const ViewCounts& counts) {
    // Navigation rows are 2 px apart vertically. The style var is popped at the end so the footer
    // keeps the normal spacing.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2.0f));
    show_sidebar_heading(palette, "Library");
    for (const SidebarRow& row : library_rows(palette)) {
        if (show_sidebar_row(palette, row, counts.of(row.view), app.view == row.view, true)) {
            app.view = row.view;
        }
    }
    vertical_space(10.0f);
    show_sidebar_heading(palette, "Categories");
    for (const SidebarRow& row : category_rows()) {
        if (show_sidebar_row(palette, row, counts.of(row.view), app.view == row.view, true)) {
            app.view = row.view;
        }
    }
    ImGui::PopStyleVar();
}

float footer_height(std::size_t network_rows) {
    // 6 + the read-outs of 26 one item spacing apart + 6 + the Settings row.
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // With two network rows and an item spacing of 4, there are four read-outs: 6 + 4×26 + 3×4 + 6
    // + 28 = 156 px.
    const auto rows = static_cast<float>(network_rows + 2);
    return 6.0f + rows * kLabelRowHeight + (rows - 1.0f) * spacing + 6.0f + kRowHeight;
}

void show_sidebar_footer(MainApp& app, const Palette& palette, std::span<const Download> downloads,
                         const Settings& settings, std::span<const std::pair<std::string, double>> networks) {
    vertical_space(6.0f);
    for (const auto& [name, speed] : networks) {
        label_row(ui_font(kProportionalFamily, 11.5f), palette.text_secondary, network_speed_text(name, speed));
    }
    label_row(ui_font(kBoldFamily, 12.5f), palette.text, total_speed_text(active_speed_sum(downloads)));
    label_row(ui_font(kProportionalFamily, 11.5f), palette.text_secondary, global_limit_text(settings));
    vertical_space(6.0f);
    const SidebarRow settings_row{SidebarView::Settings, "Settings", TileIcon::Settings, rgb_hex(0x8E8E93)};
    if (show_sidebar_row(palette, settings_row, 0, app.view == SidebarView::Settings, false)) {
        app.view = SidebarView::Settings;
    }
}

}  // namespace

void show_left_side_panel(MainApp& app, const Palette& palette, std::span<const Download> downloads,
                          const ViewCounts& counts, const Settings& settings) {
    std::vector<std::pair<std::string, double>> networks;
    // The engine's speeds are copied under its lock and filtered after the lock is released.
    if (settings.bond_networks) {
        std::vector<std::pair<std::string, double>> speeds;
        {
            std::lock_guard lock(app.engine->state_mutex);
            speeds = app.engine->state.network_speeds;
        }
        networks = shown_network_speeds(settings, speeds);
    }
    show_sidebar_title(palette);
    vertical_space(12.0f);
    // The footer claims the bottom first; the navigation scrolls in what is left.
    const float footer = footer_height(networks.size());
    // The navigation keeps at least 40 px even when less space remains above the footer, in which
    // case it reaches into the footer's space.
    const float nav_height = std::max(40.0f, ImGui::GetContentRegionAvail().y - footer);
    // Wheel scrolling is turned off for the child and handled by apply_wheel_scroll instead.
    ImGui::BeginChild("sidebar-nav", ImVec2(0.0f, nav_height), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
    apply_wheel_scroll();
    show_sidebar_nav(app, palette, counts);
    ImGui::EndChild();
    // The cursor jumps to the window's bottom minus the footer height, so the footer sits at the
    // bottom however long the navigation is.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x,
                                     ImGui::GetWindowPos().y + ImGui::GetWindowHeight() - footer));
    show_sidebar_footer(app, palette, downloads, settings, networks);
}

}  // namespace qvn
