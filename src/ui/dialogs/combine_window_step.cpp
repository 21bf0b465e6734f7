/*
 * Runs one frame of the Combine window for the main window. The adapter list is refreshed when
 * stale, and the settings are copied under the engine's state lock so that drawing holds no lock.
 * The window is then drawn from those copies, its changes are applied, a test run is started on
 * request and the window closes on request. The fields are references, so every write here lands
 * in the application.
 */
#include "ui/dialogs/combine_window_step.hpp"

#include <mutex>

#include "engine/engine.hpp"
#include "net/usable_adapters.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

bool refresh_adapters_when_stale(std::vector<NetworkAdapter>& adapters, std::optional<Clock::time_point>& listed_at,
                                 Clock::time_point now, const AdapterLister& list_adapters) {
    // A clock that went back gives a negative gap, which passes this test, so nothing is listed.
    // Example: listed at 10 s, now 13 s: the gap is exactly 3 s and the list is kept; at 13.1 s it
    // is listed again.
    if (listed_at && now - *listed_at <= kAdapterRefreshInterval) return false;
    listed_at = now;
    adapters = list_adapters ? list_adapters() : list_usable_adapters();
    return true;
}

CombineWindowOutcome show_combine_window_step(CombineWindowFields fields, const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                              const Palette& palette, ScreenRect bounds, Clock::time_point now,
                              const CombineWindowSources& sources) {
    refresh_adapters_when_stale(fields.adapters, fields.adapters_listed_at, now, sources.list_adapters);
    ui_services().request_repaint_after(kAdapterRefreshInterval);

    Settings settings;
    {
        // The lock covers only the copy of the settings.
        std::lock_guard lock(engine->state_mutex);
        settings = engine->state.settings;
    }
    const CombineWindowView view{fields.adapters, fields.test_results->copy(), fields.test_running};
    const CombineWindowOutcome outcome = show_combine_window(palette, settings, view, bounds);

    apply_combine_changes(*engine, outcome.changes);
    if (outcome.test_requested) {
        fields.test_running = true;
        start_network_tests(fields.test_results, engine, runtime, sources.tests);
    }
    // Checked after any start, so a result present in the slot on this frame ends the running
    // state at once.
    if (fields.test_results->copy().has_value()) fields.test_running = false;
    if (outcome.close_requested) fields.window_open = false;
    return outcome;
}

}  // namespace qvn
