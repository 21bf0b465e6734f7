#pragma once
// A GUI context without a window, for tests: fonts built without a graphics context, a fixed
// display, a clock that moves only when told, and synthetic mouse and keyboard input.

#include <functional>

#include "ui/painter.hpp"
#include "ui/theme.hpp"
#include "ui/ui_services.hpp"

struct ImGuiContext;

namespace qvn {

class HeadlessUi {
public:
    explicit HeadlessUi(Vec2 display_size = {800.0f, 600.0f});
    ~HeadlessUi();
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    UiServices& services() { return services_; }
    void set_dark(bool dark) { services_.dark = dark; }

    // Input for the next frame.
    void move_mouse(Vec2 pos);
    void set_mouse_down(bool down);
    // Holds Escape (with Ctrl when `ctrl`) in the next frame only.
    void press_escape(bool ctrl = false);

    // The time between the previous frame and the next one (default 1/60 s).
    void set_frame_time(double seconds) { frame_time_ = seconds; }
    double time() const;

    // One frame: `body` runs inside a window that covers the display, with no padding.
    void frame(const std::function<void()>& body);

private:
    ImGuiContext* previous_ = nullptr;
    ImGuiContext* context_ = nullptr;
    UiServices services_;
    double frame_time_ = 1.0 / 60.0;
    bool escape_next_ = false;
    bool ctrl_next_ = false;
    bool first_frame_ = true;
};

}  // namespace qvn
