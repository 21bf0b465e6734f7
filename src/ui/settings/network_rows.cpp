/*
 * Builds the Networks card's row data for each adapter from the settings and the engine's speed
 * list. A switch change goes through apply_combine_changes as a single switch entry.
 */
#include "ui/settings/network_rows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/text/display_text.hpp"
#include "ui/dialogs/combine_texts.hpp"

namespace qvn {

namespace {

// Returns 0 for zero, negative or NaN rates, since the negated test catches NaN. Rates at or above
// the largest uint64 saturate to it, and anything else is truncated, so 1.9 becomes 1.
std::uint64_t whole_bytes(double speed) {
    if (!(speed > 0.0)) return 0;
    if (speed >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(speed);
}

}  // namespace

NetworkRow network_row(const NetworkAdapter& adapter, const Settings& settings,
                       const std::vector<std::pair<std::string, double>>& speeds) {
    NetworkRow row;
    row.label = adapter_row_label(adapter);
    row.selected = std::find(settings.networks.begin(), settings.networks.end(), adapter.name) != settings.networks.end();
    const auto entry = std::find_if(speeds.begin(), speeds.end(), [&](const auto& s) { return s.first == adapter.name; });
    const double speed = entry == speeds.end() ? 0.0 : entry->second;
    // The speed text needs a rate above 1 byte/s, combining turned on, and this adapter selected;
    // otherwise it stays empty.
    if (speed > 1.0 && settings.bond_networks && row.selected) {
        row.speed_text = fmt::format("\u2193 {}/s", format_size(whole_bytes(speed)));
    }
    return row;
}

void switch_network(Settings& settings, const std::string& name, bool on) {
    CombineChanges changes;
    changes.switches.emplace_back(name, on);
    apply_combine_changes(settings, changes);
}

}  // namespace qvn
