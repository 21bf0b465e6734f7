/*
 * Paints small vector icons through a Painter from glyph units. A glyph unit is an offset from the
 * centre in multiples of size, so ±0.5 reaches the edges of the size-by-size square. GlyphFrame
 * holds the painter, centre, size, colour and base stroke width, turns unit points into screen
 * points and forwards them as strokes and fills. paint_glyph picks one GlyphKind in a switch and
 * builds it from these calls. Most lines go through paint_round_polyline for round ends and
 * joints. Stroke widths are in points, usually multiples of w, so lines thicken with size.
 */
#include "ui/painting/glyphs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace qvn {
namespace {

// Directions of the eight gear teeth and sun rays (0°, 45°, ... clockwise on screen).
constexpr float kDiag = std::numbers::sqrt2_v<float> / 2.0f;
// These are unit vectors at 45° steps. Screen y grows downward, so {0, 1} points down and the
// angles read clockwise.
constexpr std::array<Vec2, 8> kEightWays{{{1, 0}, {kDiag, kDiag}, {0, 1}, {-kDiag, kDiag},
                                          {-1, 0}, {-kDiag, -kDiag}, {0, -1}, {kDiag, -kDiag}}};

// Unit points of the retry arc at the angles -0.9 + 5 i / 24, computed once.
const std::array<Vec2, 25>& retry_arc() {
    // This function-local static is built on the first call and then shared by every retry glyph.
    // C++ makes its initialisation happen once.
    static const std::array<Vec2, 25> arc = [] {
        std::array<Vec2, 25> points{};
        for (std::size_t i = 0; i < points.size(); ++i) {
            // As i runs from 0 to 24, the angle runs from -0.9 to 4.1 radians. That is a 5-radian
            // arc, about 286°, which leaves a gap where the arrowhead goes.
            const float angle = -0.9f + 5.0f * static_cast<float>(i) / 24.0f;
            points[i] = {std::cos(angle), std::sin(angle)};
        }
        return points;
    }();
    return arc;
}

// Maps glyph-unit offsets to points around the centre.
class GlyphFrame {
public:
    // w_ is computed once from size. For example, size 20 gives max(2.6, 1.5) = 2.6 points.
    GlyphFrame(Painter& painter, Vec2 center, float size, Rgba color)
        : painter_(painter), center_(center), size_(size), color_(color), w_(glyph_stroke_width(size)) {}

    float w() const { return w_; }
    // Example: with centre (100, 50) and size 20, at(0.25, -0.5) gives (105, 40).
    Vec2 at(float a, float b) const { return {center_.x + a * size_, center_.y + b * size_}; }

    // Each call builds a fresh vector of screen points and paints it as a round polyline, so its
    // ends and corners are rounded.
    void line(std::initializer_list<Vec2> units, float width) {
        std::vector<Vec2> points;
        points.reserve(units.size());
        for (Vec2 u : units) points.push_back(at(u.x, u.y));
        paint_round_polyline(painter_, points, width, color_);
    }
    // Takes points that are already in screen space, as paint_retry precomputes them.
    void line_points(std::span<const Vec2> points, float width) { paint_round_polyline(painter_, points, width, color_); }

    void outlined_rect(Vec2 min, Vec2 max, float width, float radius_units) {
        // The stroke width is in points, while the corner radius is in units that corner scales
        // and rounds to a whole point.
        painter_.stroke_rect(at(min.x, min.y), at(max.x, max.y), corner(radius_units), width, color_);
    }
    void filled_rect(Vec2 min, Vec2 max, float radius_units) {
        painter_.fill_rect(at(min.x, min.y), at(max.x, max.y), corner(radius_units), color_);
    }
    void filled_triangle(Vec2 a, Vec2 b, Vec2 c) {
        const std::array<Vec2, 3> points{at(a.x, a.y), at(b.x, b.y), at(c.x, c.y)};
        painter_.fill_convex(points, color_);
    }
    void outlined_triangle(Vec2 a, Vec2 b, Vec2 c, float width) {
        const std::array<Vec2, 3> points{at(a.x, a.y), at(b.x, b.y), at(c.x, c.y)};
        painter_.stroke_path(points, true, width, color_);
    }
    // A dot whose radius is given in points.
    void dot(Vec2 unit, float radius) { painter_.fill_circle(at(unit.x, unit.y), radius, color_); }
    // Unlike dot, this takes its radius in units and multiplies it by size.
    void ring(Vec2 unit, float radius_units, float width) {
        painter_.stroke_circle(at(unit.x, unit.y), radius_units * size_, width, color_);
    }
    void ellipse(Vec2 unit, float rx_units, float ry_units) {
        painter_.fill_ellipse(at(unit.x, unit.y), {rx_units * size_, ry_units * size_}, color_);
    }
    void spokes(float inner, float outer, float width) {
        // Each of the eight directions becomes one stroke from inner to outer units.
        for (Vec2 d : kEightWays) line({{d.x * inner, d.y * inner}, {d.x * outer, d.y * outer}}, width);
    }
    // Converts a unit length to points, for widths and dot radii given relative to size.
    float units(float k) const { return k * size_; }

private:
    // Example: 0.07 units at size 20 is 1.4 points, which rounds to 1.
    float corner(float radius_units) const { return whole_corner_radius(radius_units * size_); }

    Painter& painter_;
    Vec2 center_;
    float size_;
    Rgba color_;
    float w_;
};

void paint_retry(GlyphFrame& g) {
    const auto& arc = retry_arc();
    std::array<Vec2, 25> points{};
    // The arc has a radius of 0.3 units. Each cached unit point is scaled and placed around the
    // centre.
    for (std::size_t i = 0; i < arc.size(); ++i) points[i] = g.at(arc[i].x * 0.3f, arc[i].y * 0.3f);
    g.line_points(points, g.w());
    const Vec2 end{arc.back().x * 0.3f, arc.back().y * 0.3f};
    // The arrowhead is a two-stroke chevron whose corner is the arc's last point, with both arms
    // offset from it in units.
    g.line({{end.x - 0.16f, end.y - 0.03f}, end, {end.x + 0.04f, end.y - 0.17f}}, g.w());
}

}  // namespace

// The base width is 13% of size but never under 1.5 points. Size 10 gives 1.5 and size 20 gives
// 2.6.
float glyph_stroke_width(float size) { return std::max(0.13f * size, 1.5f); }

void paint_round_polyline(Painter& painter, std::span<const Vec2> points, float width, Rgba color) {
    painter.stroke_path(points, false, width, color);
    // A dot of radius width/2 at each vertex caps both ends and fills the joins between segments.
    // This adds one circle per point.
    for (Vec2 p : points) painter.fill_circle(p, width / 2.0f, color);
}

void paint_glyph(Painter& painter, Vec2 center, float size, GlyphKind kind, Rgba color) {
    // w is the base width that most strokes below scale.
    GlyphFrame g(painter, center, size, color);
    const float w = g.w();
    switch (kind) {
        case GlyphKind::Pause:
            g.filled_rect({-0.265f, -0.33f}, {-0.075f, 0.33f}, 0.07f);
            g.filled_rect({0.075f, -0.33f}, {0.265f, 0.33f}, 0.07f);
            break;
        case GlyphKind::Play:
            g.filled_triangle({-0.22f, -0.32f}, {0.36f, 0.0f}, {-0.22f, 0.32f});
            // The closed outline, 0.08 units wide, drawn over the fill extends the triangle by
            // half that width on every side.
            g.outlined_triangle({-0.22f, -0.32f}, {0.36f, 0.0f}, {-0.22f, 0.32f}, g.units(0.08f));
            break;
        case GlyphKind::Close:
            g.line({{-0.26f, -0.26f}, {0.26f, 0.26f}}, w);
            g.line({{0.26f, -0.26f}, {-0.26f, 0.26f}}, w);
            break;
        case GlyphKind::Folder:
            g.outlined_rect({-0.4f, -0.2f}, {0.4f, 0.32f}, 0.9f * w, 0.09f);
            // The tab is an open polyline that rises from the box's left side, runs along the top
            // and slopes down to the box's top edge.
            g.line({{-0.4f, -0.12f}, {-0.4f, -0.28f}, {-0.1f, -0.28f}, {0.0f, -0.2f}}, 0.9f * w);
            break;
        case GlyphKind::Retry:
            paint_retry(g);
            break;
        case GlyphKind::DownloadArrow:
            g.line({{0.0f, -0.36f}, {0.0f, 0.18f}}, w);
            g.line({{-0.22f, -0.02f}, {0.0f, 0.2f}, {0.22f, -0.02f}}, w);
            g.line({{-0.3f, 0.38f}, {0.3f, 0.38f}}, w);
            break;
        case GlyphKind::List:
            for (float y : {-0.26f, 0.0f, 0.26f}) {
                g.dot({-0.3f, y}, g.units(0.07f));
                g.line({{-0.12f, y}, {0.34f, y}}, w);
            }
            break;
        case GlyphKind::Warning:
            // The outline repeats its first point, which closes it, because paint_round_polyline
            // strokes an open path.
            g.line({{0.0f, -0.36f}, {0.38f, 0.3f}, {-0.38f, 0.3f}, {0.0f, -0.36f}}, 0.9f * w);
            g.line({{0.0f, -0.1f}, {0.0f, 0.08f}}, 0.9f * w);
            // The dot radius is in points. At 0.55 w its diameter is 1.1 w, against the stem's 0.9
            // w.
            g.dot({0.0f, 0.19f}, 0.55f * w);
            break;
        case GlyphKind::Gear:
            // The teeth are thicker than the ring (1.2 w) and begin at 0.30 units, just outside
            // the ring's 0.25-unit radius.
            g.spokes(0.30f, 0.41f, 1.2f * w);
            g.ring({}, 0.25f, w);
            g.dot({}, g.units(0.08f));
            break;
        case GlyphKind::Search:
            // The lens sits up and left of the centre, leaving room for the handle at the lower
            // right.
            g.ring({-0.07f, -0.07f}, 0.25f, w);
            g.line({{0.12f, 0.12f}, {0.33f, 0.33f}}, 1.1f * w);
            break;
        case GlyphKind::Sun:
            g.dot({}, g.units(0.17f));
            g.spokes(0.29f, 0.38f, w);
            break;
        case GlyphKind::Circle:
            g.ring({}, 0.32f, w);
            break;
        case GlyphKind::Trash:
            g.outlined_rect({-0.24f, -0.18f}, {0.24f, 0.38f}, 0.9f * w, 0.07f);
            g.line({{-0.36f, -0.2f}, {0.36f, -0.2f}}, 0.9f * w);
            g.line({{-0.1f, -0.32f}, {0.1f, -0.32f}}, 0.9f * w);
            g.line({{-0.08f, -0.02f}, {-0.08f, 0.22f}}, 0.7f * w);
            g.line({{0.08f, -0.02f}, {0.08f, 0.22f}}, 0.7f * w);
            break;
        case GlyphKind::Clock:
            // The hands are one polyline, so the joint at the centre is rounded like the ends.
            g.ring({}, 0.36f, w);
            g.line({{0.0f, -0.2f}, {0.0f, 0.0f}, {0.15f, 0.1f}}, w);
            break;
        case GlyphKind::Video:
            g.outlined_rect({-0.4f, -0.28f}, {0.4f, 0.28f}, 0.9f * w, 0.1f);
            g.filled_triangle({-0.1f, -0.14f}, {0.16f, 0.0f}, {-0.1f, 0.14f});
            break;
        case GlyphKind::Music:
            g.ellipse({-0.12f, 0.24f}, 0.15f, 0.11f);
            g.line({{0.02f, 0.24f}, {0.02f, -0.34f}}, w);
            g.line({{0.02f, -0.34f}, {0.28f, -0.24f}, {0.28f, -0.12f}}, w);
            break;
        case GlyphKind::Document:
            // The outline starts and ends at the top-left corner so that it closes. The cut corner
            // is the diagonal from (0.08, -0.38) to (0.28, -0.18).
            g.line({{-0.26f, -0.38f}, {0.08f, -0.38f}, {0.28f, -0.18f}, {0.28f, 0.38f}, {-0.26f, 0.38f}, {-0.26f, -0.38f}},
                   0.9f * w);
            g.line({{-0.12f, 0.0f}, {0.14f, 0.0f}}, 0.7f * w);
            g.line({{-0.12f, 0.16f}, {0.14f, 0.16f}}, 0.7f * w);
            break;
        case GlyphKind::Archive:
            // The lid is a separate rounded box, and the body is an open polyline hanging from its
            // bottom edge.
            g.outlined_rect({-0.38f, -0.32f}, {0.38f, -0.12f}, 0.9f * w, 0.05f);
            g.line({{-0.3f, -0.12f}, {-0.3f, 0.34f}, {0.3f, 0.34f}, {0.3f, -0.12f}}, 0.9f * w);
            g.line({{-0.1f, 0.06f}, {0.1f, 0.06f}}, 0.9f * w);
            break;
        case GlyphKind::Apps:
            g.filled_rect({-0.3f, -0.3f}, {-0.04f, -0.04f}, 0.07f);
            g.filled_rect({0.04f, -0.3f}, {0.3f, -0.04f}, 0.07f);
            g.filled_rect({-0.3f, 0.04f}, {-0.04f, 0.3f}, 0.07f);
            g.filled_rect({0.04f, 0.04f}, {0.3f, 0.3f}, 0.07f);
            break;
        case GlyphKind::Image:
            g.outlined_rect({-0.4f, -0.3f}, {0.4f, 0.3f}, 0.9f * w, 0.08f);
            g.filled_triangle({-0.3f, 0.22f}, {-0.08f, -0.04f}, {0.12f, 0.22f});
            g.filled_triangle({0.02f, 0.22f}, {0.16f, 0.06f}, {0.3f, 0.22f});
            g.dot({0.17f, -0.13f}, g.units(0.06f));
            break;
        case GlyphKind::More:
            for (float x : {-0.26f, 0.0f, 0.26f}) g.dot({x, 0.0f}, g.units(0.075f));
            break;
        case GlyphKind::Blank:
            break;
    }
}

}  // namespace qvn
