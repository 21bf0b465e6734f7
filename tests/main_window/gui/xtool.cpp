// A small X11 helper for the window checks:
//   qvn_xtool shot <out.png>   saves the whole screen as PNG
//   qvn_xtool close <title>    asks the window titled <title> to close, as a title bar's button does
//   qvn_xtool hold-clipboard -  takes the CLIPBOARD and never answers a request for it, until killed
// and checks of what a screenshot shows (exit 0 when it holds, else 1 with the reason on stderr):
//   qvn_xtool solid <png> <x> <y> <w> <h>      one colour fills at least 97% of the rectangle
//   qvn_xtool drawn <png> <x> <y> <w> <h>      no colour fills 97% of it: something is drawn there
//   qvn_xtool differs <a.png> <b.png> [<x> <y> <w> <h>]   at least 0.5% of the pixels changed

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/picture_checks.hpp"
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

constexpr double kSolidShare = 0.97;
constexpr double kChangedShare = 0.005;

std::optional<qvn::test::Picture> load(const char* file) {
    auto picture = qvn::test::load_picture(file);
    if (!picture) std::fprintf(stderr, "%s: missing or not an RGBA PNG\n", file);
    return picture;
}

std::optional<qvn::test::PixelRect> rect_from(char** numbers) {
    try {
        return qvn::test::PixelRect{static_cast<std::uint32_t>(std::stoul(numbers[0])),
                                    static_cast<std::uint32_t>(std::stoul(numbers[1])),
                                    static_cast<std::uint32_t>(std::stoul(numbers[2])),
                                    static_cast<std::uint32_t>(std::stoul(numbers[3]))};
    } catch (const std::exception&) {
        std::fprintf(stderr, "not a rectangle: %s %s %s %s\n", numbers[0], numbers[1], numbers[2], numbers[3]);
        return std::nullopt;
    }
}

// solid / drawn: whether one colour fills the rectangle.
int fill_check(bool want_solid, const char* file, char** numbers) {
    const auto picture = load(file);
    const auto rect = rect_from(numbers);
    if (!picture || !rect) return 2;
    const qvn::test::ColourShare fill = qvn::test::commonest_colour(*picture, *rect);
    const bool solid = fill.of > 0 && fill.share() >= kSolidShare;
    if (solid == want_solid) return 0;
    std::fprintf(stderr, "%s: the rectangle %u,%u %ux%u is %s: #%06x covers %.1f%% of %zu pixels (%zu colours)\n", file,
                 rect->x, rect->y, rect->width, rect->height, solid ? "a plain fill" : "not a plain fill", fill.colour,
                 fill.share() * 100.0, fill.of, fill.colours);
    return 1;
}

int differs(const char* before, const char* after, char** numbers) {
    const auto a = load(before);
    const auto b = load(after);
    if (!a || !b) return 2;
    std::optional<qvn::test::PixelRect> rect = qvn::test::whole(*a);
    if (numbers != nullptr) rect = rect_from(numbers);
    if (!rect) return 2;
    const std::size_t changed = qvn::test::differing_pixels(*a, *b, *rect);
    const qvn::test::PixelRect area = qvn::test::clipped(*a, *rect);
    const double share = static_cast<double>(changed) / static_cast<double>(std::max<std::size_t>(1, std::size_t{area.width} * area.height));
    if (share >= kChangedShare) return 0;
    std::fprintf(stderr, "%s: only %zu pixels (%.2f%%) differ from %s in %u,%u %ux%u\n", after, changed, share * 100.0,
                 before, area.x, area.y, area.width, area.height);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && (std::strcmp(argv[1], "solid") == 0 || std::strcmp(argv[1], "drawn") == 0)) {
        return fill_check(std::strcmp(argv[1], "solid") == 0, argv[2], argv + 3);
    }
    if ((argc == 4 || argc == 8) && std::strcmp(argv[1], "differs") == 0) {
        return differs(argv[2], argv[3], argc == 8 ? argv + 4 : nullptr);
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: qvn_xtool shot <out.png> | close <title> | hold-clipboard - | solid|drawn <png> <x> <y> <w> <h>"
                     " | differs <a.png> <b.png> [<x> <y> <w> <h>]\n");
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
