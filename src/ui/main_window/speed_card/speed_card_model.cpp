/*
 * Makes the speed card's choices apart from drawing: the download the strip follows, the graph's
 * points, the two slots' adapters and speeds (through adapter_speed with the caller's inputs), and
 * the settings changes behind the Combine switch and slot clicks.
 */
#include "ui/main_window/speed_card/speed_card_model.hpp"

#include <algorithm>
#include <cctype>

namespace qvn {

const Download* choose_featured(std::span<const Download* const> active, std::optional<std::uint64_t> featured_id) {
    if (featured_id) {
        for (const Download* d : active) {
            if (d->id == *featured_id) return d;
        }
    }
    const Download* fastest = nullptr;
    for (const Download* d : active) {
        // `>= 0` lets a later download of equal speed replace the pick: speeds 5, 7, 7 choose the
        // third.
        if (fastest == nullptr || std::strong_order(d->speed_bps, fastest->speed_bps) >= 0) fastest = d;
    }
    return fastest;
}

std::vector<Vec2> speed_graph_points(std::span<const float> history, float left, float right, float baseline) {
    std::vector<Vec2> points;
    if (history.size() < 2) return points;
    // The peak is floored at 1 so an all-zero history divides safely, and scaled by 1.15 so the
    // highest sample sits near 43 of the 50 points.
    const float largest = std::max(1.0f, *std::max_element(history.begin(), history.end()));
    const float scale = 1.15f * largest;
    // 59 steps span the width, so 60 samples fill it with the newest at `right`; 2 samples with
    // left 82 and right 200 land at x 198 and 200.
    const float step = (right - left) / 59.0f;
    const std::size_t n = history.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float x = right - static_cast<float>(n - 1 - i) * step;
        const float height = std::clamp(history[i] / scale, 0.0f, 1.0f) * 50.0f;
        points.push_back({x, baseline - height});
    }
    return points;
}

std::pair<NetworkSlot, NetworkSlot> network_slots(std::span<const NetworkAdapter> adapters, const AdapterSpeedInputs& inputs) {
    NetworkSlot wifi{"Wi-Fi", std::nullopt, 0.0};
    NetworkSlot other{"iPhone / Mobile", std::nullopt, 0.0};
    for (const NetworkAdapter& adapter : adapters) {
        const bool wireless = is_wireless_adapter(adapter);
        if (wireless && !wifi.adapter) wifi.adapter = adapter;
        if (!wireless && !other.adapter) other.adapter = adapter;
    }
    if (other.adapter) {
        std::string lower = other.adapter->name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The second slot keeps its generic label for names with "ethernet" or "lan", and shows
        // the adapter's own name otherwise.
        if (lower.find("ethernet") == std::string::npos && lower.find("lan") == std::string::npos) other.label = other.adapter->name;
    }
    wifi.speed = adapter_speed(inputs, wifi.adapter);
    other.speed = adapter_speed(inputs, other.adapter);
    return {wifi, other};
}

void switch_combining(Settings& live, bool on, std::span<const NetworkAdapter> adapters) {
    live.bond_networks = on;
    // Switching off leaves the chosen list untouched.
    if (on && live.networks.empty()) live.networks = adapter_names({adapters.begin(), adapters.end()});
}

void toggle_network(Settings& live, const std::string& name) {
    const auto it = std::find(live.networks.begin(), live.networks.end(), name);
    if (it != live.networks.end()) {
        live.networks.erase(it);
    } else {
        live.networks.push_back(name);
    }
}

std::pair<std::string, std::string> split_speed_figure(std::string_view text) {
    const auto blank = text.rfind(' ');
    // "1.5 MB" gives "1.5" and "MB"; text without a blank gives itself and an empty unit.
    if (blank == std::string_view::npos) return {std::string(text), ""};
    return {std::string(text.substr(0, blank)), std::string(text.substr(blank + 1))};
}

}  // namespace qvn
