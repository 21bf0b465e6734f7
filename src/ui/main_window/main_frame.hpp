#pragma once
// One frame of the main window, its steps in order.

#include "ui/app/frame_services.hpp"
#include "ui/app/main_app.hpp"

namespace qvn {

// `close_requested`: the user asked to close the window since the last frame.
void update_main_window(MainApp& app, FrameServices& services, bool close_requested);

}  // namespace qvn
