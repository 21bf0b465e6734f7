#include "ui/app/main_app.hpp"

namespace qvn {

bool toast_visible(const Toast& toast, std::chrono::steady_clock::time_point now) {
    return now < toast.shown_at || now - toast.shown_at < kToastDuration;
}

MainApp make_main_app(std::shared_ptr<Engine> engine, std::shared_ptr<TaskRuntime> runtime,
                      const MainAppStart& start, SteadyTime now) {
    MainApp app;
    app.engine = std::move(engine);
    app.runtime = std::move(runtime);
    app.speed_sampled_at = now;
    app.tooltip_updated_at = now;
    app.hidden = start.background;
    // The start view is compared whole and case-sensitively.
    if (start.start_view == "settings") app.view = SidebarView::Settings;
    if (start.start_view == "clear") app.clear_dialog = 0;
    if (start.start_view == "guide") app.network_window_open = true;
    if (start.start_view == "done") {
        // The sample of the start view: a file every Linux has.
        app.finish_popup = FinishPopup{"/usr/bin/env", "Sample file.zip", now, 48'300'000, 0, false};
    }
    return app;
}

}  // namespace qvn
