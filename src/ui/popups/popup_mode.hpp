#pragma once
// The frame's requests and popup steps: which parked add request a frame takes, what it opens,
// and the frames in which the window is shaped as the quick Download or Download Complete popup.

#include "engine/engine.hpp"
#include "ui/main_window/frame_services.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

// Whether this frame takes the first waiting add request.
bool may_pop_add_request(const MainApp& app, const PendingRequest& request, const Settings& settings);
// Opens the window a popped request asks for.
void open_for_request(MainApp& app, PendingRequest request, const Settings& settings);
// Draws a popup when one is present and returns true (the frame then ends after its close check);
// gives the window its normal shape back after a popup.
bool show_popup_window(MainApp& app, const Palette& palette, FrameServices& services);

}  // namespace qvn
