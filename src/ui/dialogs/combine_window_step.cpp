#include "ui/dialogs/combine_window_step.hpp"

#include <mutex>

#include "engine/engine.hpp"
#include "net/usable_adapters.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

CombineWindowOutcome show_combine_window_step(CombineWindowFields fields, const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                              const Palette& palette, ScreenRect bounds, Clock::time_point now,
                              const CombineWindowSources& sources) {
    if (!fields.adapters_listed_at || now - *fields.adapters_listed_at > kAdapterRefreshInterval) {
        fields.adapters_listed_at = now;
        fields.adapters = sources.list_adapters ? sources.list_adapters() : list_usable_adapters();
    }
    ui_services().request_repaint_after(kAdapterRefreshInterval);

    Settings settings;
    {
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
    if (fields.test_results->copy().has_value()) fields.test_running = false;
    if (outcome.close_requested) fields.window_open = false;
    return outcome;
}

}  // namespace qvn
