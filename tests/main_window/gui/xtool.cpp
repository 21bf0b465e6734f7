// A small X11 helper for the window checks:
//   qvn_xtool shot <out.png>   saves the whole screen as PNG
//   qvn_xtool close <title>    asks the window titled <title> to close, as a title bar's button does

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/png_file.hpp"

namespace {

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayClose>;

int shot(Display* display, const char* out) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return 1;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(attributes.width) * attributes.height * 4);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * attributes.width + x) * 4];
            p[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            p[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            p[2] = static_cast<std::uint8_t>(pixel & image->blue_mask);
            p[3] = 255;
        }
    }
    XDestroyImage(image);
    const auto written = qvn::write_png_file(out, attributes.width, attributes.height, rgba);
    if (!written) std::fprintf(stderr, "%s\n", written.error().c_str());
    return written ? 0 : 1;
}

std::optional<Window> find_titled(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool same = title == name;
        XFree(name);
        if (same) return window;
    }
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root_return, &parent, &children, &count) == 0) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) found = find_titled(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

int close_window(Display* display, const char* title) {
    const std::optional<Window> window = find_titled(display, DefaultRootWindow(display), title);
    if (!window) {
        std::fprintf(stderr, "no window titled %s\n", title);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, *window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvn_xtool shot <out.png> | close <title>\n");
        return 2;
    }
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (std::strcmp(argv[1], "shot") == 0) return shot(display.get(), argv[2]);
    if (std::strcmp(argv[1], "close") == 0) return close_window(display.get(), argv[2]);
    return 2;
}
