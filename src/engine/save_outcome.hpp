#pragma once
// What the engine does with the result of a save of state.json.

#include <string>

#include "engine/engine.hpp"
#include "platform/result.hpp"

namespace qvn {

// What the user is told when saves fail for `reason`.
std::string save_failure_notice(const std::string& reason);

// A failed save leaves the state dirty, so the scheduler tries again at its next tick, and tells
// the user through the engine's notice and on standard error once for each new reason. A save
// that succeeds ends the failure.
void note_save_outcome(Engine& engine, const Result<void>& saved);

}  // namespace qvn
