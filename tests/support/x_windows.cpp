/*
 * Finds windows of an X display by exact title, walking the window tree depth-first from the root.
 * Map-state queries and WM_DELETE_WINDOW close requests are built on that search. The connection
 * opens in the constructor and closes in the destructor. When it failed to open, every query gives
 * nothing, Missing or false.
 */
#include "support/x_windows.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qvn::test {

namespace {

// Checks the window's own WM_NAME before its children, in XQueryTree's order, and stops at the
// first match; a window whose tree can't be queried yields nothing.
std::optional<Window> find_titled(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool same = title == name;
        XFree(name);
        if (same) return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) found = find_titled(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

XWindows::XWindows(const std::string& display) : display_(XOpenDisplay(display.empty() ? nullptr : display.c_str())) {}

XWindows::~XWindows() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<unsigned long> XWindows::find(const std::string& title) const {
    if (display_ == nullptr) return std::nullopt;
    return find_titled(display_, DefaultRootWindow(display_), title);
}

WindowMapState XWindows::map_state(const std::string& title) const {
    const std::optional<Window> window = find(title);
    XWindowAttributes attributes{};
    if (!window || XGetWindowAttributes(display_, *window, &attributes) == 0) return WindowMapState::Missing;
    // Only IsViewable counts as shown; both unmapped windows and mapped windows with an unmapped
    // ancestor are Hidden.
    return attributes.map_state == IsViewable ? WindowMapState::Shown : WindowMapState::Hidden;
}

bool XWindows::request_close(const std::string& title) const {
    const std::optional<Window> window = find(title);
    if (!window) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the window itself with no event mask, and flushed so that it leaves at once instead
    // of waiting in Xlib's buffer.
    XSendEvent(display_, *window, False, NoEventMask, &event);
    XFlush(display_);
    return true;
}

}  // namespace qvn::test
