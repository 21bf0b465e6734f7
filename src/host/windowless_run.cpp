#include "host/windowless_run.hpp"

#include <mutex>
#include <utility>

namespace qvn {

namespace {

bool take_quit_request(Engine& engine) {
    std::lock_guard lock(engine.state_mutex);
    return std::exchange(engine.state.quit_requested, false);
}

}  // namespace

void run_without_window(Engine& engine, TerminationSignals& signals) {
    engine.set_repaint([&signals] { signals.wake(); });
    // A wake-up between the test and the wait stays pending in the signals' counter, so no quit
    // request is missed.
    while (!take_quit_request(engine)) {
        if (signals.wait() == TerminationSignals::Event::Signal) return;
    }
}

}  // namespace qvn
