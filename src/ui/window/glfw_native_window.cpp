/*
 * GLFW-backed NativeWindow on X11. Title, size, limits, attributes, position and icon go through
 * GLFW. The dark title bar and close-button-only hints are written directly as X11 properties on
 * GLFW's underlying display and window. Position and monitor-size calls work against the monitor
 * whose work area holds the window's centre.
 */
#include "ui/window/glfw_native_window.hpp"

#include <GLFW/glfw3.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// GLFW's X11 accessors; its native header would also pull in the XRandR headers we do not need.
extern "C" {
Display* glfwGetX11Display(void);
Window glfwGetX11Window(GLFWwindow* window);
}

#include <array>
#include <cstring>

namespace qvn {
namespace {

// Both fields stay zero when GLFW reports no X11 display; the callers then do nothing.
struct X11Target {
    Display* display = nullptr;
    Window window = 0;
};

X11Target x11_target(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    if (display == nullptr) return {};
    return {display, glfwGetX11Window(window)};
}

// The monitor whose work area holds the window's centre.
GLFWmonitor* monitor_at_window_centre(GLFWwindow* window, int& area_x, int& area_y, int& area_w, int& area_h) {
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &w, &h);
    // For example, a window at (100, 50) sized 800 by 600 has its centre at (500, 350).
    const int cx = x + w / 2;
    const int cy = y + h / 2;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* fallback = nullptr;
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0, mw = 0, mh = 0;
        glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
        // Monitors with an empty work area are skipped entirely, even as the fallback.
        if (mw <= 0 || mh <= 0) continue;
        // The first usable monitor becomes the fallback and fills the outputs, so they are set
        // even when no work area contains the centre.
        if (fallback == nullptr) {
            fallback = monitors[i];
            area_x = mx, area_y = my, area_w = mw, area_h = mh;
        }
        // The bounds are half-open, so a centre exactly on a right or bottom edge belongs to the
        // neighbouring area.
        if (cx >= mx && cx < mx + mw && cy >= my && cy < my + mh) {
            area_x = mx, area_y = my, area_w = mw, area_h = mh;
            return monitors[i];
        }
    }
    // This is null only when no monitor has a non-empty work area.
    return fallback;
}

}  // namespace

void GlfwNativeWindow::set_title(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }

void GlfwNativeWindow::set_size(WindowSize size) { glfwSetWindowSize(window_, size.width, size.height); }

void GlfwNativeWindow::apply_size_limits() {
    // GLFW sets all four limits in one call, so both sides are kept as members. GLFW_DONT_CARE
    // leaves an unset side unbounded, which clears any earlier limit there.
    glfwSetWindowSizeLimits(window_, min_size_ ? min_size_->width : GLFW_DONT_CARE,
                            min_size_ ? min_size_->height : GLFW_DONT_CARE,
                            max_size_ ? max_size_->width : GLFW_DONT_CARE,
                            max_size_ ? max_size_->height : GLFW_DONT_CARE);
}

void GlfwNativeWindow::set_min_size(std::optional<WindowSize> size) {
    min_size_ = size;
    apply_size_limits();
}

void GlfwNativeWindow::set_max_size(std::optional<WindowSize> size) {
    max_size_ = size;
    apply_size_limits();
}

void GlfwNativeWindow::set_resizable(bool resizable) {
    glfwSetWindowAttrib(window_, GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
}

void GlfwNativeWindow::set_always_on_top(bool on_top) {
    // GLFW sets _NET_WM_STATE_ABOVE on X11 through the window manager's protocol.
    glfwSetWindowAttrib(window_, GLFW_FLOATING, on_top ? GLFW_TRUE : GLFW_FALSE);
}

bool GlfwNativeWindow::move_on_current_monitor(int x, int y) {
    int ax = 0, ay = 0, aw = 0, ah = 0;
    if (monitor_at_window_centre(window_, ax, ay, aw, ah) == nullptr) return false;
    // x and y are offsets from the work area's top-left corner, not screen coordinates.
    glfwSetWindowPos(window_, ax + x, ay + y);
    return true;
}

std::optional<WindowSize> GlfwNativeWindow::current_monitor_size() {
    int ax = 0, ay = 0, aw = 0, ah = 0;
    if (monitor_at_window_centre(window_, ax, ay, aw, ah) == nullptr) return std::nullopt;
    return WindowSize{aw, ah};
}

void GlfwNativeWindow::show() { glfwShowWindow(window_); }

void GlfwNativeWindow::hide() { glfwHideWindow(window_); }

void GlfwNativeWindow::restore() {
    // Restores only an iconified window, so a maximised one is not unmaximised.
    if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE) glfwRestoreWindow(window_);
}

void GlfwNativeWindow::focus() { glfwFocusWindow(window_); }

void GlfwNativeWindow::set_icon(int size, const std::vector<std::uint8_t>& rgba) {
    // Rejects buffers shorter than size × size × 4 bytes; for example, a 32-pixel icon needs 4096
    // bytes.
    if (size <= 0 || rgba.size() < static_cast<std::size_t>(size) * size * 4) return;
    // The const_cast only satisfies GLFWimage's non-const pixels field; the image is not written.
    GLFWimage image{size, size, const_cast<unsigned char*>(rgba.data())};
    glfwSetWindowIcon(window_, 1, &image);
}

void GlfwNativeWindow::set_dark_title_bar(bool dark) {
    const X11Target x = x11_target(window_);
    if (x.display == nullptr) return;
    const Atom variant = XInternAtom(x.display, "_GTK_THEME_VARIANT", False);
    const Atom utf8 = XInternAtom(x.display, "UTF8_STRING", False);
    const char* value = dark ? "dark" : "light";
    // The value is a UTF-8 string of format 8 whose length is given without its terminator.
    XChangeProperty(x.display, x.window, variant, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), static_cast<int>(std::strlen(value)));
    // Flushing sends the request now instead of leaving it in Xlib's buffer until the next round
    // trip.
    XFlush(x.display);
}

void GlfwNativeWindow::set_close_button_only(bool only) {
    const X11Target x = x11_target(window_);
    if (x.display == nullptr) return;
    const Atom hints_atom = XInternAtom(x.display, "_MOTIF_WM_HINTS", False);
    if (!only) {
        // Deleting the property returns the window to the window manager's default decorations and
        // functions.
        XDeleteProperty(x.display, x.window, hints_atom);
        XFlush(x.display);
        return;
    }
    // flags: functions and decorations; functions: move and close; decorations: border and title.
    constexpr long kFunctions = 1L << 0, kDecorations = 1L << 1;
    constexpr long kFuncMove = 1L << 2, kFuncClose = 1L << 5;
    constexpr long kDecorBorder = 1L << 1, kDecorTitle = 1L << 3;
    // The five longs are flags, functions, decorations and two fields left at 0.
    std::array<long, 5> hints{kFunctions | kDecorations, kFuncMove | kFuncClose, kDecorBorder | kDecorTitle, 0, 0};
    // Format 32 property data is handed to Xlib as an array of long, which is why the hints are
    // longs.
    XChangeProperty(x.display, x.window, hints_atom, hints_atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints.data()), static_cast<int>(hints.size()));
    XFlush(x.display);
}

}  // namespace qvn
