#pragma once
// One frame of the main window, its steps in order.

#include "ui/app/frame_services.hpp"
#include "ui/app/main_app.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

// `close_requested`: the user asked to close the window since the last frame.
void update_main_window(MainApp& app, FrameServices& services, bool close_requested);

// Notes the characters of the list's names before the first frame, so that the atlas the first
// frame is drawn with already holds their glyphs.
void note_list_names(Engine& engine, UiServices& ui);

}  // namespace qvn
