#pragma once
// What the tray asks that the engine can do by itself, shared by every loop that serves the tray.

#include <span>

#include "engine/engine.hpp"
#include "host/desktop/tray_commands.hpp"
#include "model/download.hpp"

namespace qvn {

// "Pause or resume all downloads": pauses all when any download of `downloads` (the frame's copy) is
// active, else resumes all.
void pause_or_resume_all(Engine& engine, std::span<const Download> downloads);

}  // namespace qvn
