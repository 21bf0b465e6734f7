#pragma once
// The frame's side of the New Download window: opening it, drawing it while it is open, and the
// downloads it adds for what the user decided.

#include <optional>

#include "engine/engine.hpp"
#include "engine/new_downloads/add_requests.hpp"
#include "ui/app/frame_services.hpp"
#include "ui/dialogs/new_download/new_download_dialog.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

// Opens the window, empty or filled from a request; replaces one already open. The clipboard is
// read by the window's first frame, never under the state lock.
void open_new_download_dialog(MainApp& app, const std::optional<PendingRequest>& request);

// Draws the window while it is open and acts on what the user decided.
void show_new_download_window(MainApp& app, const Palette& palette, FrameServices& services);

// Carries out what the user decided in one frame: the downloads, the toast, the Settings view, a
// picked sign-in browser; closes the window when asked.
void apply_new_download_outcome(MainApp& app, NewDownloadOutcome& outcome, std::chrono::steady_clock::time_point now);

}  // namespace qvn
