#pragma once
// What the program asks of its native window, apart from drawing: one small interface so that
// the frame's window commands can be recorded in tests instead of reaching a display.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvn {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual void set_title(const std::string& title) = 0;
    // Inner size in points.
    virtual void set_size(WindowSize size) = 0;
    virtual void set_min_size(std::optional<WindowSize> size) = 0;
    virtual void set_max_size(std::optional<WindowSize> size) = 0;
    virtual void set_resizable(bool resizable) = 0;
    virtual void set_always_on_top(bool on_top) = 0;
    // Moves the window to `offset` (points) from the top-left corner of the work area of the
    // monitor that holds the window's centre; false when that monitor is unknown.
    virtual bool move_on_current_monitor(int x, int y) = 0;
    // The work area of the monitor that holds the window's centre, when known.
    virtual std::optional<WindowSize> current_monitor_size() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void restore() = 0;  // not minimised
    virtual void focus() = 0;
    // Square RGBA icon, rows top to bottom, straight alpha.
    virtual void set_icon(int size, const std::vector<std::uint8_t>& rgba) = 0;
    // Asks the desktop for a dark (or light) title bar.
    virtual void set_dark_title_bar(bool dark) = 0;
    // Only a close button in the title bar (the window manager may ignore it).
    virtual void set_close_button_only(bool only) = 0;
};

}  // namespace qvn
