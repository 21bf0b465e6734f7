#pragma once
// The Settings view edits a copy of the settings taken at the start of the frame; after drawing,
// the keys the page changed are written into the engine's settings.

#include "engine/engine.hpp"
#include "model/settings.hpp"

namespace qvn {

// Compares the page's copy before and after drawing by their JSON texts; when they differ,
// writes only the changed keys into the engine's current settings under the state lock and marks
// the state dirty, so a change made meanwhile by someone else (an IPC request) is kept. Returns
// whether the engine was written; equal texts never take the lock.
bool write_back_settings(Engine& engine, const Settings& before, const Settings& after);

}  // namespace qvn
