#pragma once
// The Combine Internet Connections window's decisions that need no drawing: what each adapter row
// says, the shared-connection warning, the status line, and how the switches change the settings.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/settings.hpp"
#include "net/adapter_test_result.hpp"
#include "platform/network/network_adapter.hpp"

namespace qvn {

class Engine;

// What the switches changed in one frame.
struct CombineChanges {
    std::optional<bool> combining;                        // the combining switch's new position
    std::vector<std::pair<std::string, bool>> switches;  // an adapter's name, switched on or off

    bool any() const { return combining.has_value() || !switches.empty(); }
};

// On: the name is appended unless already there. Off: every entry equal to it goes. Names of
// adapters that are not listed stay as they are.
void apply_combine_changes(Settings& settings, const CombineChanges& changes);
// The same on the engine's settings, in one short section under the state lock; marks them dirty
// so they are saved. The window draws from a copy and never holds the lock while drawing.
void apply_combine_changes(Engine& engine, const CombineChanges& changes);

// "{name}  ·  {address}".
std::string adapter_row_label(const NetworkAdapter& adapter);

// The first result for the adapter, by name.
const AdapterTestResult* find_test_result(const std::vector<AdapterTestResult>& results, std::string_view name);

// "✗ {message}" (failed) or "✓ {} ms" with " · {} Mbps" when a speed was measured.
struct ResultBadge {
    std::string text;
    bool failed = false;
    bool operator==(const ResultBadge&) const = default;
};
ResultBadge result_badge(const AdapterTestResult& result);

// The warning under an adapter whose measured public address other measured adapters share;
// none otherwise.
std::optional<std::string> shared_connection_warning(const std::vector<AdapterTestResult>& results,
                                                     std::string_view name);

// How many listed adapters are switched on.
std::size_t count_selected_present(const std::vector<NetworkAdapter>& adapters, const std::vector<std::string>& networks);

enum class StatusTone { Secondary, Warning, Success };
struct CombineStatus {
    std::string text;
    StatusTone tone = StatusTone::Secondary;
    bool operator==(const CombineStatus&) const = default;
};
CombineStatus combine_status_line(bool combining, std::size_t selected_present);

}  // namespace qvn
