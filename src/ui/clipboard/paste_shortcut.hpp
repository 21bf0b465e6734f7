#pragma once
// Ctrl+V in the main window: a link on the clipboard opens the New Download window, or joins the
// link box of the one that is open. A latch makes one held press count once, however many frames
// it lasts; a paste the toolkit makes itself (a text field takes it) is only looked at for a link.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qvn {

// What one frame knows about the keyboard and the window.
struct PasteShortcutFrame {
    bool window_focused = false;
    bool ctrl_down = false;
    bool v_down = false;
    bool toolkit_has_paste = false;          // this frame's input already holds a paste or text event
    std::optional<std::string> paste_event;  // the text of this frame's first paste event, if any
    bool widget_focused = false;             // a widget of the window has the keyboard focus
    bool settings_view = false;
    bool new_download_open = false;
};

// What the frame does about it: open the New Download window with a link, or add a link to the
// open window's link box.
struct PasteShortcutOutcome {
    std::optional<std::string> open_with;
    std::optional<std::string> append;
};

// One frame's step. `read_link` is the clipboard's link (asked at most once, and only for a new press).
PasteShortcutOutcome paste_shortcut_step(bool& latch, const PasteShortcutFrame& frame,
                                         const std::function<std::optional<std::string>()>& read_link);

// Whether a line of `link_text`, trimmed, equals `link`.
bool has_link_line(std::string_view link_text, std::string_view link);

// Adds `link` as a line of `link_text` unless a line (trimmed) already equals it: after a line
// break when the text is not blank and does not end with one. True when the text changed.
bool append_link_line(std::string& link_text, std::string_view link);

}  // namespace qvn
