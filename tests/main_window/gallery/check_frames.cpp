// Checks that the frames of the side panels and the modal dialogs are seen whole in the layout
// gallery's screenshots, light and dark: a shadow beside each side panel and around each dialog,
// round dialog corners with the plate reaching into them, the dialog's stroke at its sides, and
// each dialog covered by the backdrop of every dialog above it. The rectangles come from the
// .frames file the gallery wrote beside each picture.
//
//   check_frames <folder> <state>...   (pictures layout-<state>-<light|dark>-1x.png)

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/picture_checks.hpp"
#include "ui/theme.hpp"

namespace {

using qvn::test::brightness;
using qvn::test::Picture;

constexpr int kCornerRadius = 18;
constexpr int kDialogShadowBelow = 12 + 24;  // offset plus half the blur
constexpr int kDialogShadowAside = 24;

struct Framed {
    bool dialog = false;
    std::string name;
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

std::optional<std::vector<Framed>> read_frames(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::vector<Framed> all;
    std::string kind;
    Framed f;
    float x = 0, y = 0, w = 0, h = 0;
    while (in >> kind >> f.name >> x >> y >> w >> h) {
        f.dialog = kind == "dialog";
        f.left = static_cast<int>(std::lround(x));
        f.top = static_cast<int>(std::lround(y));
        f.right = static_cast<int>(std::lround(x + w));
        f.bottom = static_cast<int>(std::lround(y + h));
        all.push_back(f);
    }
    return all;
}

class Shot {
public:
    Shot(std::string name, Picture picture) : name_(std::move(name)), picture_(std::move(picture)) {}

    bool inside(int x, int y) const {
        return x >= 0 && y >= 0 && x < static_cast<int>(picture_.width) &&
               y < static_cast<int>(picture_.height);
    }
    std::uint32_t at(int x, int y) const {
        return picture_.colour_at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
    int light(int x, int y) const { return brightness(at(x, y)); }
    // One colour over the square of `reach` pixels around (x, y).
    bool plain_around(int x, int y, int reach) const {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                if (!inside(x + dx, y + dy) || at(x + dx, y + dy) != at(x, y)) return false;
            }
        }
        return true;
    }
    bool fail(const char* what, const Framed& f, int x, int y, const std::string& detail) const {
        std::fprintf(stderr, "%s: %s of %s at (%d, %d) is #%06x: %s\n", name_.c_str(), what, f.name.c_str(),
                     x, y, inside(x, y) ? at(x, y) : 0u, detail.c_str());
        return false;
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    Picture picture_;
};

bool near(std::uint32_t a, std::uint32_t b, int step) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > step)
            return false;
    }
    return true;
}

std::string colour_text(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", colour);
    return text;
}

std::uint32_t hex(qvn::Rgba c) {
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// `colour` under `layers` backdrops of black with `alpha`.
std::uint32_t under_backdrops(std::uint32_t colour, int alpha, int layers) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        double channel = static_cast<double>((colour >> shift) & 0xff);
        for (int i = 0; i < layers; ++i) channel *= (255.0 - alpha) / 255.0;
        out |= static_cast<std::uint32_t>(std::lround(channel)) << shift;
    }
    return out;
}

// Beside a side panel, left and right at half its height, the background is darkened by its shadow,
// also where the shadow reaches over the central panel next to it (drawn under the side panels).
bool panel_shadow(const Shot& shot, const Framed& panel, std::uint32_t background) {
    const int y = (panel.top + panel.bottom) / 2;
    bool ok = true;
    for (const int x : {panel.left - 4, panel.left - 2, panel.right + 1, panel.right + 4}) {
        if (!shot.inside(x, y)) continue;
        if (shot.light(x, y) > brightness(background) - 3) {
            ok = shot.fail("the shadow beside", panel, x, y, "not darker than the background") && ok;
        }
    }
    return ok;
}

// Each corner of the dialog is cut round: the corner pixel shows what lies behind (darker than the
// plate), while pixels inside the rounding, as far in as the radius, are the plate.
bool round_corners(const Shot& shot, const Framed& d, std::uint32_t plate) {
    bool ok = true;
    for (const bool right : {false, true}) {
        for (const bool bottom : {false, true}) {
            const auto x_at = [&](int in) { return right ? d.right - 1 - in : d.left + in; };
            const auto y_at = [&](int in) { return bottom ? d.bottom - 1 - in : d.top + in; };
            if (shot.light(x_at(1), y_at(1)) > brightness(plate) - 3) {
                ok = shot.fail("the corner", d, x_at(1), y_at(1), "not cut round (plate-coloured)") && ok;
            }
            const int inner[][2] = {{9, 9}, {3, kCornerRadius}, {kCornerRadius, 3}};
            for (const auto& [in_x, in_y] : inner) {
                if (!near(shot.at(x_at(in_x), y_at(in_y)), plate, 2)) {
                    ok = shot.fail("the plate by a corner", d, x_at(in_x), y_at(in_y), "not the plate") && ok;
                }
            }
        }
    }
    return ok;
}

// The stroke lines the dialog's sides: at half its height the edge column is neither the plate nor
// what lies behind, but tinted towards the separator.
bool side_strokes(const Shot& shot, const Framed& d, std::uint32_t plate, std::uint32_t separator) {
    const int y = (d.top + d.bottom) / 2;
    bool ok = true;
    for (const int x : {d.left, d.right - 1}) {
        const int edge = shot.light(x, y);
        const int want = brightness(separator);
        const int from = brightness(plate);
        // The edge sits between the plate and the separator, nearer the separator than the plate
        // shifted by the plain backdrop would be.
        const bool towards = (want < from) ? (edge < from - 3 && edge >= want - 12) : (edge > from + 3);
        if (!towards) ok = shot.fail("the side stroke", d, x, y, "not tinted towards the separator") && ok;
    }
    return ok;
}

// Outside the dialog, left, right and below, its shadow darkens what lies behind compared with a
// spot beyond the shadow's reach. What lies behind must be one plain surface from the dialog's edge
// to that spot, or a card's edge or a line of text would pass for a shadow or hide one: along such
// a line the light only grows outwards (the shadow fades), in small steps. Each side tries lines
// from its middle outwards and takes the first plain one; a side without one is passed over, and
// at least two sides must be checked.
bool dialog_shadow(const Shot& shot, const Framed& d) {
    struct Side {
        int x, y;        // the first spot outside the dialog on the middle line
        int out_x, out_y;  // one pixel further out
        int along_x, along_y;  // from one line to the next along the side
        int reach;       // pixels from the first spot to the spot beyond the shadow
        int half_length;  // how far from the middle lines are tried
    };
    const int mid_x = (d.left + d.right) / 2;
    const int mid_y = (d.top + d.bottom) / 2;
    const int half_height = (d.bottom - d.top) / 2 - kCornerRadius;
    const int half_width = (d.right - d.left) / 2 - kCornerRadius;
    const Side sides[] = {
        {d.left - 3, mid_y, -1, 0, 0, 1, kDialogShadowAside + 13, half_height},
        {d.right + 2, mid_y, 1, 0, 0, 1, kDialogShadowAside + 13, half_height},
        {mid_x, d.bottom + 4, 0, 1, 1, 0, kDialogShadowBelow + 8, half_width},
    };
    constexpr int kLineStep = 8;
    constexpr int kLargestShadowStep = 8;
    const auto plain_line = [&](int x, int y, const Side& s) {
        for (int i = 0; i < s.reach; ++i) {
            const int ax = x + i * s.out_x, ay = y + i * s.out_y;
            const int bx = ax + s.out_x, by = ay + s.out_y;
            if (!shot.inside(ax, ay) || !shot.inside(bx, by)) return false;
            const int step = shot.light(bx, by) - shot.light(ax, ay);
            if (step < -1 || step > kLargestShadowStep) return false;
        }
        return shot.plain_around(x + s.reach * s.out_x, y + s.reach * s.out_y, 3);
    };
    int checked = 0;
    bool ok = true;
    for (const Side& s : sides) {
        std::vector<int> offsets{0};
        for (int o = kLineStep; o <= s.half_length; o += kLineStep) offsets.insert(offsets.end(), {o, -o});
        for (const int offset : offsets) {
            const int x = s.x + offset * s.along_x;
            const int y = s.y + offset * s.along_y;
            if (!plain_line(x, y, s)) continue;
            ++checked;
            const int far_x = x + s.reach * s.out_x, far_y = y + s.reach * s.out_y;
            if (shot.light(x, y) > shot.light(far_x, far_y) - 3) {
                ok = shot.fail("the shadow beside", d, x, y,
                               "not darker than the plain spot beyond the shadow, " +
                                   colour_text(shot.at(far_x, far_y))) &&
                     ok;
            }
            break;
        }
    }
    if (checked < 2)
        return shot.fail("the shadow beside", d, mid_x, d.bottom,
                         "fewer than two sides with a plain line out to beyond the shadow");
    return ok;
}

bool check_shot(const Shot& shot, const std::vector<Framed>& framed, bool dark) {
    const qvn::Palette palette = qvn::make_palette(dark);
    const int backdrop_alpha = dark ? 110 : 60;
    int dialogs = 0;
    for (const Framed& f : framed) dialogs += f.dialog ? 1 : 0;
    bool ok = true;
    int below = dialogs;  // dialogs above the one looked at, counted down
    for (const Framed& f : framed) {
        if (!f.dialog) {
            // Under a dialog's backdrop the panels are the dialog checks' background; alone they
            // lie on the window's own background.
            if (dialogs == 0) ok = panel_shadow(shot, f, hex(palette.window_bg)) && ok;
            continue;
        }
        --below;
        if (!shot.inside(f.left, f.top) || !shot.inside(f.right - 1, f.bottom - 1)) {
            ok = shot.fail("the rectangle", f, f.left, f.top, "reaches out of the picture") && ok;
            continue;
        }
        // Each dialog above darkens this one with its backdrop: it is drawn under them.
        const std::uint32_t plate = under_backdrops(hex(palette.window_bg), backdrop_alpha, below);
        const int px = f.left + 9;
        const int py = f.top + 9;
        if (!near(shot.at(px, py), plate, 3)) {
            ok = shot.fail("the plate", f, px, py,
                           "not the window colour under " + std::to_string(below) + " backdrops") &&
                 ok;
            continue;
        }
        ok = round_corners(shot, f, shot.at(px, py)) && ok;
        ok = side_strokes(shot, f, shot.at(px, py),
                          under_backdrops(hex(palette.separator), backdrop_alpha, below)) &&
             ok;
        ok = dialog_shadow(shot, f) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <state>...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        for (const bool dark : {false, true}) {
            const std::string stem = std::string("layout-") + argv[i] + (dark ? "-dark" : "-light") + "-1x";
            auto picture = qvn::test::load_picture(folder / (stem + ".png"));
            const auto framed = read_frames(folder / (stem + ".frames"));
            if (!picture || !framed || framed->empty()) {
                std::fprintf(stderr, "%s: no picture, or no framed panel or dialog in it\n", stem.c_str());
                ok = false;
                continue;
            }
            const Shot shot(stem, std::move(*picture));
            const bool good = check_shot(shot, *framed, dark);
            if (good) std::printf("%s: %zu frames seen whole\n", stem.c_str(), framed->size());
            ok = good && ok;
        }
    }
    return ok ? 0 : 1;
}
