#pragma once
// The download manager without its main window: it runs as a window hidden in the tray would,
// until an IPC "quit" or SIGINT/SIGTERM. A "show" request only sets the engine's flag.

#include "engine/engine.hpp"
#include "platform/processes/termination_signals.hpp"

namespace qvn {

// Installs the engine's repaint callback (it wakes this loop) and returns when a quit was
// requested or a termination signal arrived. The quit request is taken from the engine, and so is
// its notice, which goes to standard error.
void run_without_window(Engine& engine, TerminationSignals& signals);

}  // namespace qvn
