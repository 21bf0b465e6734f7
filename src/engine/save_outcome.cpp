#include "engine/save_outcome.hpp"

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include <fmt/format.h>

namespace qvn {

std::string save_failure_notice(const std::string& reason) {
    return fmt::format("Your download list couldn't be saved ({}). Quorvane keeps trying.", reason);
}

void note_save_outcome(Engine& engine, const Result<void>& saved) {
    std::optional<std::string> told;
    {
        std::lock_guard lock(engine.state_mutex);
        if (saved) {
            engine.state.save_failure.reset();
            return;
        }
        engine.state.dirty = true;
        if (engine.state.save_failure != saved.error()) {
            engine.state.save_failure = saved.error();
            engine.state.load_notice = save_failure_notice(saved.error());
            told = engine.state.load_notice;
        }
    }
    if (!told) return;
    // Also for the session's log, with or without a window: the user may never see the window.
    std::fprintf(stderr, "%s\n", told->c_str());
    engine.request_repaint();
}

}  // namespace qvn
