#include "host/windowless_run.hpp"

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "host/desktop/tray_requests.hpp"
#include "host/desktop/tray_tooltip.hpp"

namespace qvn {

namespace {

bool take_quit_request(Engine& engine) {
    std::lock_guard lock(engine.state_mutex);
    return std::exchange(engine.state.quit_requested, false);
}

std::vector<Download> copy_downloads(Engine& engine) {
    std::lock_guard lock(engine.state_mutex);
    return engine.state.downloads;
}

// Serves what the tray asked since the last wake-up; true when that was Quit.
bool serve_tray(Engine& engine, AppTray& tray, TooltipSchedule& tooltip) {
    const std::vector<TrayCommand> commands = tray.receive_commands();
    const std::vector<Download> downloads = copy_downloads(engine);
    if (tooltip.due(TooltipSchedule::Clock::now())) tray.set_tooltip(tray_tooltip_text(downloads));
    for (const TrayCommand command : commands) {
        if (command == TrayCommand::Quit) return true;
        if (command == TrayCommand::PauseOrResumeAll) pause_or_resume_all(engine, downloads);
        // ShowWindow: there is no window to show.
    }
    return false;
}

}  // namespace

void run_without_window(Engine& engine, TerminationSignals& signals, AppTray* tray) {
    engine.set_repaint([&signals] { signals.wake(); });
    TooltipSchedule tooltip(TooltipSchedule::Clock::now());
    // A wake-up between the test and the wait stays pending in the signals' counter, so no quit
    // request is missed.
    while (!take_quit_request(engine)) {
        if (tray != nullptr && serve_tray(engine, *tray, tooltip)) return;
        if (signals.wait() == TerminationSignals::Event::Signal) return;
    }
}

}  // namespace qvn
