#include "host/windowless_run.hpp"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/save_outcome.hpp"

namespace qvn {

namespace {

struct EngineFlags {
    bool quit = false;
    std::optional<std::string> notice;
};

EngineFlags take_engine_flags(Engine& engine) {
    std::lock_guard lock(engine.state_mutex);
    EngineFlags flags{std::exchange(engine.state.quit_requested, false),
                      std::exchange(engine.state.load_notice, std::nullopt)};
    // The engine writes a failing save on standard error itself.
    const std::optional<std::string>& failure = engine.state.save_failure;
    if (flags.notice && failure && *flags.notice == save_failure_notice(*failure)) flags.notice.reset();
    return flags;
}

}  // namespace

void run_without_window(Engine& engine, TerminationSignals& signals) {
    engine.set_repaint([&signals] { signals.wake(); });
    // A wake-up between the test and the wait stays pending in the signals' counter, so no quit
    // request or notice is missed.
    for (;;) {
        EngineFlags flags = take_engine_flags(engine);
        // With no window to show the engine's notice, standard error carries it.
        if (flags.notice) std::fprintf(stderr, "%s\n", flags.notice->c_str());
        if (flags.quit) return;
        if (signals.wait() == TerminationSignals::Event::Signal) return;
    }
}

}  // namespace qvn
