#pragma once
// The left side panel: the title, the library and category views with their counts, and the
// footer with the speeds, the global limit and the Settings entry.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "model/download.hpp"
#include "model/settings.hpp"
#include "ui/app/main_app.hpp"
#include "ui/main_window/list/list_filter.hpp"
#include "ui/theme.hpp"
#include "ui/tiles/tile_icons.hpp"

namespace qvn {

struct SidebarRow {
    SidebarView view;
    std::string_view label;
    TileIcon icon;
    Rgba colour;
};

std::vector<SidebarRow> library_rows(const Palette& palette);
std::vector<SidebarRow> category_rows();
// The downloads counted on a navigation row, whatever the search text.
std::size_t sidebar_count(SidebarView view, std::span<const Download> downloads);

// "↓ {}/s" or "Idle"; "No speed limit" or "Limited to {}/s"; "{}  {}/s" for one network.
std::string total_speed_text(double total);
std::string global_limit_text(const Settings& settings);
std::string network_speed_text(const std::string& name, double speed);
// The per-network speeds shown: entries of the engine's list whose name is a chosen network.
std::vector<std::pair<std::string, double>> shown_network_speeds(
    const Settings& settings, std::span<const std::pair<std::string, double>> network_speeds);

void show_left_side_panel(MainApp& app, const Palette& palette, std::span<const Download> downloads,
                          const ViewCounts& counts, const Settings& settings);

}  // namespace qvn
