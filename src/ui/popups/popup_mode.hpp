#pragma once
// The frame's requests and popup steps: which parked add request a frame takes, what it opens,
// and the frames in which the window is shaped as the quick Download or Download Complete popup.

#include "engine/engine.hpp"
#include "ui/app/frame_services.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

enum class PopupKind { Download, DownloadVideo, DownloadComplete };

// Whether this frame takes the first waiting add request (called under the state lock).
bool may_pop_add_request(const MainApp& app, const PendingRequest& request, const Settings& settings);
// Opens the window a popped request asks for.
void open_for_request(MainApp& app, PendingRequest request, const Settings& settings, FrameServices& services);
// Draws a popup when one is present and returns true (the frame then ends after its close check);
// gives the window its normal shape back after a popup.
bool show_popup_window(MainApp& app, const Palette& palette, FrameServices& services);

// Shapes the main window as the popup of `kind`: the commands go out when popup mode begins and
// in each of the next 8 frames.
void apply_popup_window_mode(MainApp& app, NativeWindow& window, PopupKind kind);
// Gives the window its normal shape back, and returns it to the tray when it was there before.
void restore_normal_window(MainApp& app, NativeWindow& window);

}  // namespace qvn
