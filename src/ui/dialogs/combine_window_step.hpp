#pragma once
// The main window's part in the Combine Internet Connections window, once a frame while it is open:
// refresh the adapters at most every 3 s, draw the window from copies, then apply its changes,
// start a test run when asked, notice a finished run and close when asked.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "engine/clock.hpp"
#include "engine/download/network_clients.hpp"
#include "net/network_tests.hpp"
#include "ui/dialogs/combine_window.hpp"

namespace qvn {

class Engine;
class TaskRuntime;

// How often the window lists the adapters again; shared with the speed card and the Settings page.
inline constexpr std::chrono::seconds kAdapterRefreshInterval{3};

// Lists the adapters again (with `list_adapters`, none: the machine's usable ones) when they were
// never listed or more than the interval ago; a clock that went back counts as no time passed.
// True when it listed them.
bool refresh_adapters_when_stale(std::vector<NetworkAdapter>& adapters, std::optional<Clock::time_point>& listed_at,
                                 Clock::time_point now, const AdapterLister& list_adapters);

// The application's fields that the window reads and writes.
struct CombineWindowFields {
    std::vector<NetworkAdapter>& adapters;
    std::optional<Clock::time_point>& adapters_listed_at;
    bool& window_open;
    bool& test_running;
    const std::shared_ptr<NetworkTestSlot>& test_results;
};

// Where the step reaches out; tests replace the adapters and the test endpoints.
struct CombineWindowSources {
    AdapterLister list_adapters;  // none: list_usable_adapters
    NetworkTestSources tests;
};

// Returns what the window reported, already acted on.
CombineWindowOutcome show_combine_window_step(CombineWindowFields fields, const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                              const Palette& palette, ScreenRect bounds, Clock::time_point now,
                              const CombineWindowSources& sources = {});

}  // namespace qvn
