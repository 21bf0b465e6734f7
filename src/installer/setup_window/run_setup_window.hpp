#pragma once
// Opens the setup window (520 x 400, fixed size, centred) and runs it until it closes.

#include "installer/install_options.hpp"

namespace qvn {

// Exit code: 0, or 1 with "Error: ..." on standard error when the window cannot open.
int run_setup_window(const InstallOptions& options, bool is_update);

}  // namespace qvn
