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

// The panel's width with its margins: fixed, whatever the name.
inline constexpr float kDetailsPanelWidth = 232.0f;

void show_details_side_panel(MainApp& app, const Palette& palette, const Download& download, UiActions& actions);

}  // namespace qvn
