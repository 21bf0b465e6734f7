#pragma once
// Applies the frame's actions to the engine, in the order the panels pushed them.

#include "ui/app/frame_services.hpp"
#include "ui/app/main_app.hpp"
#include "ui/main_window/ui_action.hpp"

namespace qvn {

void apply_actions(MainApp& app, UiActions& actions, FrameServices& services);
void apply_action(MainApp& app, UiAction& action, FrameServices& services);

}  // namespace qvn
