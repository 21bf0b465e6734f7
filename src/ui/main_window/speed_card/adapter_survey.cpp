/*
 * Works out the speed shown for a network slot from the engine's per-network figures and the
 * active downloads, and holds small name helpers over the adapters a survey reports.
 */
#include "ui/main_window/speed_card/adapter_survey.hpp"

#include <algorithm>
#include <cctype>

namespace qvn {

double adapter_speed(const AdapterSpeedInputs& inputs, const std::optional<NetworkAdapter>& adapter) {
    if (!adapter) return 0.0;
    double speed = 0.0;
    // Only the first entry carrying the adapter's name is added.
    for (const auto& [name, value] : inputs.network_speeds) {
        if (name == adapter->name) {
            speed += value;
            break;
        }
    }
    const bool default_route = inputs.default_route_addr == adapter->address;
    // Without combining, the speeds of active non-media downloads go to the adapter whose address
    // is the default route's; an unset route address never matches.
    if (!inputs.bond_networks && default_route) {
        for (const Download* d : inputs.active) {
            if (!d->media) speed += d->speed_bps;
        }
    }
    // Media speed goes to the default-route adapter whether combining is on or not.
    if (inputs.media_speed > 0.0 && default_route) speed += inputs.media_speed;
    return speed;
}

bool is_wireless_adapter_name(std::string_view name) {
    std::string lower(name);
    // Each char goes through unsigned char so tolower never sees a negative value.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string_view word : {"wi-fi", "wifi", "wlan", "wireless"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return lower == "en0";
}

std::vector<std::string> adapter_names(std::span<const NetworkAdapter> adapters) {
    std::vector<std::string> names;
    for (const NetworkAdapter& adapter : adapters) names.push_back(adapter.name);
    return names;
}

}  // namespace qvn
