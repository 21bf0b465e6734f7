#pragma once
// The right side panel: the selected download's name and buttons, its segment map, and two
// columns of details ending with its own speed limit.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/download.hpp"
#include "ui/app/main_app.hpp"
#include "ui/main_window/ui_action.hpp"
#include "ui/theme.hpp"

namespace qvn {

using DetailRows = std::vector<std::pair<std::string, std::string>>;

// The label and value rows of each column (the speed-limit row comes after the right column).
DetailRows details_left_column(const Download& download);
DetailRows details_right_column(const Download& download);

// The segment map's filled spans and boundary lines, as fractions of the strip's width.
struct SegmentSpan {
    float from = 0.0f;
    float to = 0.0f;
};
struct SegmentMap {
    std::vector<SegmentSpan> filled;
    std::vector<float> boundaries;
};
// Nothing to draw (none) without a size, without segments, or for a Completed download.
std::optional<SegmentMap> segment_map(const Download& download);

// The panel's content width: at least 192 points (232 with its margins), wider when the name and
// its buttons need more, as a panel grows to fit its title row.
float details_content_width(const Download& download);

void show_details_side_panel(MainApp& app, const Palette& palette, const Download& download, UiActions& actions);

}  // namespace qvn
