#pragma once
// One frame of the setup window: the header, then the page of the current stage.

#include "installer/setup_window/setup_app.hpp"
#include "ui/theme.hpp"

namespace qvn {

// Draws the whole window and acts on its buttons; the frame's steps in order.
void update_setup_window(SetupApp& app, bool dark);

}  // namespace qvn
