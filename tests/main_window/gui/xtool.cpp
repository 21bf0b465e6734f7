// A small X11 helper for the window checks:
//   qvn_xtool shot <out.png>   saves the whole screen as PNG
//   qvn_xtool close <title>    asks the window titled <title> to close, as a title bar's button does
//   qvn_xtool hold-clipboard -  takes the CLIPBOARD and never answers a request for it, until killed

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <memory>
#include <vector>

#include "support/x_clipboard.hpp"
#include "support/x_windows.hpp"
#include "ui/window/png_file.hpp"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvn_xtool shot <out.png> | close <title> | hold-clipboard -\n");
        return 2;
    }
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (std::strcmp(argv[1], "shot") == 0) return shot(display.get(), argv[2]);
    if (std::strcmp(argv[1], "close") == 0) {
        if (qvn::test::XWindows(DisplayString(display.get())).request_close(argv[2])) return 0;
        std::fprintf(stderr, "no window titled %s\n", argv[2]);
        return 1;
    }
    if (std::strcmp(argv[1], "hold-clipboard") == 0) {
        const qvn::test::SilentClipboardOwner owner(DisplayString(display.get()));
        if (!owner.owns()) return 1;
        std::printf("holding\n");
        std::fflush(stdout);
        for (;;) pause();
    }
    return 2;
}
