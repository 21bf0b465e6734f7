#pragma once
// Opens the setup window (520 x 400, fixed size, centred) and runs it until it closes.

#include "installer/install_options.hpp"
#include "ui/window/window_host.hpp"

namespace qvn {

// "Quorvane Setup", 520 x 400 points, not resizable, centred, with the light logo as its icon.
WindowOptions setup_window_options();

// Exit code: 0, or 1 with "Error: ..." on standard error when the window cannot open.
int run_setup_window(const InstallOptions& options, bool is_update);

}  // namespace qvn
