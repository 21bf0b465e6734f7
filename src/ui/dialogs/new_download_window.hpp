#pragma once
// The frame's side of the New Download window: opening it, and drawing it while it is open.

#include <optional>

#include "engine/engine.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

// Opens the window, empty or filled from a request; replaces one already open.
void open_new_download_dialog(MainApp& app, const std::optional<PendingRequest>& request);

// Draws the window while it is open and acts on what the user decided.
void show_new_download_window(MainApp& app, const Palette& palette);

}  // namespace qvn
