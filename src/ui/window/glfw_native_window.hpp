#pragma once
// The native window on GLFW, with the hints GLFW does not offer set through Xlib on the X11 window:
// the dark title-bar variant, "always above" and the decoration hints.

#include "ui/window/native_window.hpp"

struct GLFWwindow;

namespace qvn {

class GlfwNativeWindow final : public NativeWindow {
public:
    explicit GlfwNativeWindow(GLFWwindow* window) : window_(window) {}

    void set_title(const std::string& title) override;
    void set_size(WindowSize size) override;
    void set_min_size(std::optional<WindowSize> size) override;
    void set_max_size(std::optional<WindowSize> size) override;
    void set_resizable(bool resizable) override;
    void set_always_on_top(bool on_top) override;
    bool move_on_current_monitor(int x, int y) override;
    std::optional<WindowSize> current_monitor_size() override;
    void show() override;
    void hide() override;
    void restore() override;
    void focus() override;
    void set_icon(int size, const std::vector<std::uint8_t>& rgba) override;
    void set_dark_title_bar(bool dark) override;
    void set_close_button_only(bool only) override;

private:
    GLFWwindow* window_;
    std::optional<WindowSize> min_size_;
    std::optional<WindowSize> max_size_;
    void apply_size_limits();
};

}  // namespace qvn
