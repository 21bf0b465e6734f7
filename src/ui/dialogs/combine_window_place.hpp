#pragma once
// The Combine Internet Connections window's place in the main window's frame: an ordinary window
// inside the main window (the toolkit has no further native windows), its adapter refresh at most
// every 3 s, and its closing. The window's content is the connection work's; until it lands, a
// small body says so.

#include "ui/main_window/main_app.hpp"
#include "ui/theme.hpp"

namespace qvn {

void show_combine_window_place(MainApp& app, const Palette& palette, SteadyTime now);

}  // namespace qvn
