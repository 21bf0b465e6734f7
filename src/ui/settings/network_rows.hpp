#pragma once
// The Networks card's decisions that need no drawing: each adapter row's switch, speed text and
// label, and what a switch does to the settings.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/settings.hpp"
#include "platform/network/network_adapter.hpp"

namespace qvn {

struct NetworkRow {
    std::string label;                     // "{name}  ·  {address}"
    bool selected = false;                 // the name is among the networks to combine
    std::optional<std::string> speed_text;  // "↓ {}/s" while it carries a download
    bool operator==(const NetworkRow&) const = default;
};

// `speeds` is the engine's per-network list; the first entry with the adapter's name counts.
NetworkRow network_row(const NetworkAdapter& adapter, const Settings& settings,
                       const std::vector<std::pair<std::string, double>>& speeds);

// The adapter's switch moved: on appends its name, off removes every copy of it.
void switch_network(Settings& settings, const std::string& name, bool on);

inline constexpr const char* kNoNetworksFound = "No network connections found.";

}  // namespace qvn
