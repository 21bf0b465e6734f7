#pragma once
// What the own widgets and glyphs draw through: rounded rectangles, circles, paths and text. One
// implementation paints into the toolkit's draw list, another records the calls for tests.

#include <cstdint>
#include <span>
#include <string_view>

#include "ui/painting/color.hpp"

struct ImFont;

namespace qvn {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Vec2&) const = default;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }

// A corner radius in points, rounded to the nearest whole point (halves away from zero) and
// clamped to 0..255, as every rounded rectangle takes it.
float whole_corner_radius(float radius);

class Painter {
public:
    virtual ~Painter() = default;

    // A path through the points, stroked centred on it; nothing when width <= 0 or colour is clear.
    virtual void stroke_path(std::span<const Vec2> points, bool closed, float width, Rgba color) = 0;
    // A filled convex polygon, without outline.
    virtual void fill_convex(std::span<const Vec2> points, Rgba color) = 0;
    virtual void fill_circle(Vec2 center, float radius, Rgba color) = 0;
    virtual void stroke_circle(Vec2 center, float radius, float width, Rgba color) = 0;
    virtual void fill_ellipse(Vec2 center, Vec2 radii, Rgba color) = 0;
    virtual void fill_rect(Vec2 min, Vec2 max, float corner_radius, Rgba color) = 0;
    // The outline is centred on the rectangle's edge.
    virtual void stroke_rect(Vec2 min, Vec2 max, float corner_radius, float width, Rgba color) = 0;
    // Text with its top-left corner at `pos`, in `font` scaled to `size` points.
    virtual void text(ImFont* font, float size, Vec2 pos, Rgba color, std::string_view text) = 0;
};

}  // namespace qvn
