// Checks what the gallery's screenshots show: each file is a PNG of the page's size at its zoom;
// the page is in its theme (its commonest colour is light in the light theme, dark in the dark);
// the theme's accent colour is drawn on it (buttons, switches, selections), so the widgets were
// painted with the theme's colours; and the pages given as several prefixes (the states of one
// window) each show something the others do not.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/picture_checks.hpp"
#include "ui/theme.hpp"

namespace {

using qvn::test::Picture;

struct Shot {
    std::string name;
    bool dark = false;
    int zoom = 1;
};

// Pixels within a step of the colour in every channel (the software renderer may round).
std::size_t pixels_near(const Picture& picture, qvn::Rgba colour) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        if (std::abs(picture.rgba[i] - colour.r) <= 1 && std::abs(picture.rgba[i + 1] - colour.g) <= 1 &&
            std::abs(picture.rgba[i + 2] - colour.b) <= 1) {
            ++count;
        }
    }
    return count;
}

bool check(const std::filesystem::path& file, const Shot& shot, std::uint32_t width, std::uint32_t height,
           std::optional<Picture>& loaded) {
    loaded = qvn::test::load_picture(file);
    const auto zoom = static_cast<std::uint32_t>(shot.zoom);
    if (!loaded || loaded->width != width * zoom || loaded->height != height * zoom) {
        std::fprintf(stderr, "%s: missing or not a %ux%u RGBA PNG\n", file.c_str(), width * zoom, height * zoom);
        return false;
    }
    const qvn::test::ColourShare page = qvn::test::commonest_colour(*loaded, qvn::test::whole(*loaded));
    const int light = qvn::test::brightness(page.colour);
    if (shot.dark ? light > 90 : light < 170) {
        std::fprintf(stderr, "%s: the page is not in the %s theme: its commonest colour #%06x has brightness %d\n",
                     file.c_str(), shot.dark ? "dark" : "light", page.colour, light);
        return false;
    }
    const qvn::Rgba accent = qvn::make_palette(shot.dark).accent;
    const std::size_t accent_pixels = pixels_near(*loaded, accent);
    if (accent_pixels < 50u * zoom * zoom) {
        std::fprintf(stderr, "%s: the theme's accent colour #%02x%02x%02x is on only %zu pixels\n", file.c_str(),
                     accent.r, accent.g, accent.b, accent_pixels);
        return false;
    }
    std::printf("%s: page #%06x, accent on %zu pixels, %zu colours\n", file.c_str(), page.colour, accent_pixels,
                page.colours);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <width> <height> [<largest zoom> [<prefix>...]]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const auto width = static_cast<std::uint32_t>(std::stoul(argv[2]));
    const auto height = static_cast<std::uint32_t>(std::stoul(argv[3]));
    const int largest_zoom = argc > 4 ? std::stoi(argv[4]) : 2;
    std::vector<std::string> prefixes(argv + std::min(argc, 5), argv + argc);
    if (prefixes.empty()) prefixes.push_back("gallery");
    bool ok = true;
    // The pictures of one theme and zoom, by prefix: each state must differ from the others.
    std::map<std::pair<bool, int>, std::vector<std::pair<std::string, Picture>>> alike;
    for (const std::string& prefix : prefixes) {
        for (int zoom = 1; zoom <= largest_zoom; ++zoom) {
            for (const bool dark : {false, true}) {
                const Shot shot{prefix + "-" + (dark ? "dark" : "light") + "-" + std::to_string(zoom) + "x.png", dark, zoom};
                std::optional<Picture> picture;
                const bool good = check(folder / shot.name, shot, width, height, picture);
                ok = good && ok;
                if (good) alike[{dark, zoom}].emplace_back(shot.name, std::move(*picture));
            }
        }
    }
    for (const auto& [kind, pictures] : alike) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            for (std::size_t j = i + 1; j < pictures.size(); ++j) {
                const Picture& a = pictures[i].second;
                const std::size_t changed = qvn::test::differing_pixels(a, pictures[j].second, qvn::test::whole(a));
                if (changed * 200 < a.rgba.size() / 4) {  // under half a percent
                    std::fprintf(stderr, "%s: shows the same as %s (%zu pixels differ)\n", pictures[j].first.c_str(),
                                 pictures[i].first.c_str(), changed);
                    ok = false;
                }
            }
        }
    }
    return ok ? 0 : 1;
}
