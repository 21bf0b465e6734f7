/*
 * Turns adapter lists and test results into the combine window's texts, and applies switch changes
 * to the settings. The Settings overload makes the list edits; the Engine overload runs the same
 * edits under the state lock and marks the state dirty.
 */
#include "ui/dialogs/combine_texts.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <mutex>

#include "engine/engine.hpp"

namespace qvn {

void apply_combine_changes(Settings& settings, const CombineChanges& changes) {
    // bond_networks changes only when the combining switch was flipped this frame.
    if (changes.combining) settings.bond_networks = *changes.combining;
    std::vector<std::string>& networks = settings.networks;
    // Changes apply in order, so a name switched off and then on in one frame ends up on, appended
    // at the end of the list.
    for (const auto& [name, on] : changes.switches) {
        if (on) {
            if (std::find(networks.begin(), networks.end(), name) == networks.end()) networks.push_back(name);
        } else {
            std::erase(networks, name);
        }
    }
}

void apply_combine_changes(Engine& engine, const CombineChanges& changes) {
    // Without changes, the lock is not taken and the dirty flag is not touched.
    if (!changes.any()) return;
    std::lock_guard lock(engine.state_mutex);
    apply_combine_changes(engine.state.settings, changes);
    engine.state.dirty = true;
}

std::string adapter_row_label(const NetworkAdapter& adapter) {
    return fmt::format("{}  \u00b7  {}", adapter.name, adapter.addr.to_string());
}

const AdapterTestResult* find_test_result(const std::vector<AdapterTestResult>& results, std::string_view name) {
    const auto found = std::find_if(results.begin(), results.end(),
                                    [&](const AdapterTestResult& result) { return result.adapter_name == name; });
    return found == results.end() ? nullptr : &*found;
}

ResultBadge result_badge(const AdapterTestResult& result) {
    if (const auto* failed = std::get_if<AdapterTestResult::Failed>(&result.outcome)) {
        return {fmt::format("\u2717 {}", failed->message), true};
    }
    // Any result that is not Failed is read as Measured.
    const auto& measured = std::get<AdapterTestResult::Measured>(result.outcome);
    std::string text = fmt::format("\u2713 {} ms", measured.latency_ms);
    if (measured.speed_mbps) text += fmt::format(" \u00b7 {:.0f} Mbps", *measured.speed_mbps);
    return {std::move(text), false};
}

std::optional<std::string> shared_connection_warning(const std::vector<AdapterTestResult>& results,
                                                     std::string_view name) {
    const AdapterTestResult* own = find_test_result(results, name);
    const auto* measured = own ? std::get_if<AdapterTestResult::Measured>(&own->outcome) : nullptr;
    // Only a measured result that has a public address can share a connection.
    if (!measured || !measured->public_ip) return std::nullopt;
    std::vector<std::string> sharing;
    for (const AdapterTestResult& other : results) {
        if (other.adapter_name == name) continue;
        const auto* other_measured = std::get_if<AdapterTestResult::Measured>(&other.outcome);
        // The addresses are compared as optionals, so adapters without a public address never
        // match. Example: A and C are measured with the same address and B failed, so A's warning
        // names C only.
        if (other_measured && other_measured->public_ip == measured->public_ip) sharing.push_back(other.adapter_name);
    }
    if (sharing.empty()) return std::nullopt;
    return fmt::format("Shares one internet connection with {}. Combining these two adds no speed.",
                       fmt::join(sharing, ", "));
}

std::size_t count_selected_present(const std::vector<NetworkAdapter>& adapters, const std::vector<std::string>& networks) {
    // Counts adapters, not names: a selected name with no listed adapter adds nothing.
    return static_cast<std::size_t>(std::count_if(adapters.begin(), adapters.end(), [&](const NetworkAdapter& adapter) {
        return std::find(networks.begin(), networks.end(), adapter.name) != networks.end();
    }));
}

CombineStatus combine_status_line(bool combining, std::size_t selected_present) {
    if (!combining) return {"Combining is off.", StatusTone::Secondary};
    // Zero or one switched-on network gives the warning; two or more give the ready line with the
    // count.
    if (selected_present < 2) return {"Switch on at least two networks to combine them.", StatusTone::Warning};
    return {fmt::format("Ready: downloads will use {} networks at once.", selected_present), StatusTone::Success};
}

}  // namespace qvn
