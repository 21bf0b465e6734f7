#pragma once
// What the engine does with the result of a save of state.json.

#include "engine/engine.hpp"
#include "platform/result.hpp"

namespace qvn {

// A failed save leaves the state dirty, so the scheduler tries again at its next tick, and tells
// the user through the engine's notice once for each new reason. A save that succeeds ends the
// failure.
void note_save_outcome(Engine& engine, const Result<void>& saved);

}  // namespace qvn
