#pragma once
// The speed card's decisions, apart from drawing: the featured download, the graph's points, the
// two network slots and the combining controls' changes to the settings.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/download.hpp"
#include "model/settings.hpp"
#include "ui/app/adapter_survey.hpp"
#include "ui/painting/painter.hpp"

namespace qvn {

// The download the strip follows: the one followed so far while it stays active, else the fastest
// active one (the later in list order on a tie); none when nothing is active.
const Download* choose_featured(std::span<const Download* const> active, std::optional<std::uint64_t> featured_id);

// The graph's points for the history (oldest first) between `left` and `right` above `baseline`,
// 50 points high at most; none with fewer than 2 samples.
std::vector<Vec2> speed_graph_points(std::span<const float> history, float left, float right, float baseline);

struct NetworkSlot {
    std::string label;
    std::optional<NetworkAdapter> adapter;
    double speed = 0.0;
};
// Slot 1 holds the first wireless adapter, slot 2 the first other one.
std::pair<NetworkSlot, NetworkSlot> network_slots(std::span<const NetworkAdapter> adapters, const AdapterSpeedInputs& inputs);

// The Combine switch: sets the live flag; switched on with no network chosen, chooses them all.
void switch_combining(Settings& live, bool on, std::span<const NetworkAdapter> adapters);
// A click on a slot: takes its adapter out of the chosen networks, or adds it at the end.
void toggle_network(Settings& live, const std::string& name);

// format_size's text split at its last blank into number and unit.
std::pair<std::string, std::string> split_speed_figure(std::string_view text);

}  // namespace qvn
