#include "engine/save_outcome.hpp"

#include <mutex>

#include <fmt/format.h>

namespace qvn {
namespace {

std::string save_failure_notice(const std::string& reason) {
    return fmt::format("Your download list couldn't be saved ({}). Quorvane keeps trying.", reason);
}

}  // namespace

void note_save_outcome(Engine& engine, const Result<void>& saved) {
    bool told = false;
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
            told = true;
        }
    }
    if (told) engine.request_repaint();
}

}  // namespace qvn
