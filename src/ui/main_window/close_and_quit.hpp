#pragma once
// How the window ends and answers the tray and the keyboard: the close rules, the quit
// confirmation, the engine's quit and notice flags, the show flag, and the keyboard.

#include <optional>
#include <span>
#include <string>

#include "model/download.hpp"
#include "ui/app/frame_services.hpp"
#include "ui/app/main_app.hpp"
#include "ui/theme.hpp"

namespace qvn {

// The close request held back by the window, if any, decided by the close rules.
void handle_close_request(MainApp& app, bool close_requested, std::size_t active, FrameServices& services);
// Rule 1 alone, for frames that draw a popup.
void handle_popup_close_request(MainApp& app, bool close_requested);

// Tray commands and the tooltip; only with a tray icon.
void handle_tray_commands(MainApp& app, std::span<const Download> downloads, FrameServices& services);

void show_quit_confirmation(MainApp& app, const Palette& palette, std::size_t active, FrameServices& services);

// The engine's quit request and load notice.
void take_engine_flags(MainApp& app, FrameServices& services);

// The show-window flag taken with the snapshot.
void show_window_on_request(MainApp& app, bool show_window, FrameServices& services);

// Ctrl+N, Ctrl+V, and a link pasted into a text field (`text_field_paste`, the paste a text field
// made since the previous frame).
void handle_keyboard(MainApp& app, FrameServices& services, std::optional<std::string> text_field_paste);

}  // namespace qvn
