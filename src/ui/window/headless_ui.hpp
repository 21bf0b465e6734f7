#pragma once
// A GUI context without a window, for tests: fonts built without a graphics context, a fixed
// display, a clock that moves only when told, and synthetic mouse and keyboard input.

#include <functional>
#include <string>

#include "ui/painting/painter.hpp"
#include "ui/theme.hpp"
#include "ui/ui_services.hpp"

struct ImGuiContext;

namespace qvn {

// The main window's size at start, in points.
inline constexpr Vec2 kMainWindowDisplay{1080.0f, 720.0f};

enum class MouseButton { Primary = 0, Secondary = 1 };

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
    void set_mouse_down(bool down, MouseButton button = MouseButton::Primary);
    // Holds Escape (with Ctrl when `ctrl`) in the next frame only.
    void press_escape(bool ctrl = false);
    // Holds a key (an input_keys.hpp code) with the given modifiers in the next frame only.
    void press_key(int key, bool ctrl = false, bool shift = false);
    // Turns the wheel by `lines` (positive: up) in the next frame.
    void scroll_wheel(float lines);
    // Types UTF-8 text in the next frame.
    void type_text(const std::string& text);

    // The time between the previous frame and the next one (default 1/60 s).
    void set_frame_time(double seconds) { frame_time_ = seconds; }
    double time() const;

    // One frame: `body` runs inside a window that covers the display, with no padding.
    void frame(const std::function<void()>& body);
    // One frame whose `body` opens its own windows.
    void bare_frame(const std::function<void()>& body);

    // A whole click at `pos` over two frames (press, release), each drawn by `body`.
    void click(Vec2 pos, const std::function<void()>& body, MouseButton button = MouseButton::Primary,
               bool bare = true);

private:
    void begin_input();
    ImGuiContext* previous_ = nullptr;
    ImGuiContext* context_ = nullptr;
    UiServices services_;
    double frame_time_ = 1.0 / 60.0;
    int key_next_ = -1;
    bool ctrl_next_ = false;
    bool shift_next_ = false;
    float wheel_next_ = 0.0f;
    std::string text_next_;
    bool first_frame_ = true;
};

}  // namespace qvn
