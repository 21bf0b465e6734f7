#pragma once
// A native window with a GUI context that draws only when needed: on input, on a repaint
// request from any thread, at the earliest "repaint after" asked during a frame, or for the next
// step of an animation (paced by FramePacer). A hidden window builds its frames but renders none;
// one that starts hidden is not even made (nor its GL context) until it is first shown.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.hpp"
#include "ui/key_tap_latch.hpp"
#include "ui/window/frame_pacer.hpp"
#include "ui/window/screenshot.hpp"
#include "ui/window/deferred_native_window.hpp"
#include "ui/window/glfw_native_window.hpp"
#include "ui/window/native_window.hpp"
#include "ui/painting/texture.hpp"
#include "ui/theme.hpp"
#include "ui/ui_services.hpp"

struct GLFWwindow;
struct ImGuiContext;

namespace qvn {

struct WindowOptions {
    std::string title;
    int width = 1080;   // points
    int height = 720;
    int min_width = 0;
    int min_height = 0;
    bool visible = true;        // false: the window and its GL context are made when first shown
    bool resizable = true;      // a fixed-size window also has no maximise button
    bool centered = false;      // on the primary monitor's work area
    int icon_size = 0;          // icon_rgba holds icon_size x icon_size RGBA pixels
    std::vector<std::uint8_t> icon_rgba{};
    // X11 WM_CLASS (instance and class name); empty leaves GLFW's default.
    std::string window_class{};
    // Close requests (close button, Alt+F4, a window manager's close) are held for the frame to
    // decide (take_close_request) instead of ending the loop.
    bool hold_close_requests = false;
};

class WindowHost {
public:
    static Result<std::unique_ptr<WindowHost>> create(const WindowOptions& options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    UiServices& services() { return *services_; }
    bool dark() const { return services_->dark; }
    // Null until the window is first shown, when it started hidden.
    GLFWwindow* native_window() const { return window_; }
    NativeWindow& window();

    // A close request of the user held back since the last call (with hold_close_requests).
    bool take_close_request();
    // The frames rendered so far (a hidden window renders none).
    int frame_count() const { return frame_count_; }

    // The theme preference; Automatic follows `system_prefers_dark` (light when unset).
    void set_theme_preference(ThemeMode mode);
    void set_system_theme_source(std::function<bool()> system_prefers_dark);
    // Pixels per point; the window keeps its size in pixels.
    void set_zoom(float factor);
    // Thread-safe: wakes the loop for a frame.
    void request_repaint();
    // A callable for other threads (the engine's repaint callback); valid while the host lives.
    std::function<void()> repaint_callback();
    // The same for requests that only move figures (see RepaintScheduler::request_progress_repaint).
    std::function<void()> progress_repaint_callback();
    // Saves the framebuffer of the next drawn frame as PNG.
    void request_screenshot(std::filesystem::path path);
    // Ends the loop after the current frame (the close that goes through).
    void request_close();

    // Runs the loop until the window is closed; `frame` builds the interface of each frame.
    void run(const std::function<void()>& frame);

private:
    WindowHost() = default;
    // The GLFW window with the options' hints, not shown; null when it cannot be made.
    GLFWwindow* make_glfw_window(bool visible);
    // Input callbacks, the GL context and the toolkit's backends for the made window.
    void attach_renderer();
    // The window of a host that started hidden, made at its first show.
    NativeWindow* make_window_when_shown();
    bool effective_dark() const;
    void feed_window_input();
    void feed_input_without_window();
    void begin_frame();
    void end_frame();
    void render_frame();
    void wait_for_work();
    bool window_visible() const;
    bool close_asked_by_window() const;
    void watch_input();

    static void on_close_request(GLFWwindow* window);
    static void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void note_input(GLFWwindow* window);

    WindowOptions options_;
    GLFWwindow* window_ = nullptr;
    std::unique_ptr<GlfwNativeWindow> glfw_native_;
    std::unique_ptr<DeferredNativeWindow> deferred_;  // for a host that started hidden
    bool window_made_this_frame_ = false;
    double last_frame_time_ = 0.0;  // GLFW's clock, for frames without a window
    bool hold_close_requests_ = false;
    bool close_request_pending_ = false;
    ImGuiContext* context_ = nullptr;
    bool renderer_ready_ = false;  // the toolkit's GLFW and GL backends are set up
    std::shared_ptr<void> glfw_;
    std::shared_ptr<UiServices> services_;
    Texture font_texture_;  // the atlas, one byte per pixel; released before the window goes
    ThemeMode theme_ = ThemeMode::Automatic;
    std::function<bool()> system_prefers_dark_;
    std::optional<std::filesystem::path> screenshot_path_;
    std::optional<ScreenshotRequest> env_screenshot_;
    int frame_count_ = 0;
    FramePacer pacer_;
    bool shown_ = false;  // the last frame was rendered
    bool close_requested_ = false;
    KeyTapLatch key_taps_;
};

}  // namespace qvn
