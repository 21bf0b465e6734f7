#pragma once
// A painter that keeps every call, for tests that check what a widget or glyph draws.

#include <string>
#include <vector>

#include "ui/painting/painter.hpp"

namespace qvn {

struct PaintOp {
    enum class Kind { StrokePath, FillConvex, FillCircle, StrokeCircle, FillEllipse, FillRect, StrokeRect, Text };

    Kind kind{};
    std::vector<Vec2> points;  // path points; centre (circles, ellipses); min and max (rectangles)
    bool closed = false;
    float width = 0.0f;   // stroke width
    float radius = 0.0f;  // circle radius or corner radius
    Vec2 radii;           // ellipse radii
    float size = 0.0f;    // text size
    Rgba color;
    std::string text;
};

struct Bounds {
    Vec2 min;
    Vec2 max;
};

class RecordingPainter final : public Painter {
public:
    void stroke_path(std::span<const Vec2> points, bool closed, float width, Rgba color) override;
    void fill_convex(std::span<const Vec2> points, Rgba color) override;
    void fill_circle(Vec2 center, float radius, Rgba color) override;
    void stroke_circle(Vec2 center, float radius, float width, Rgba color) override;
    void fill_ellipse(Vec2 center, Vec2 radii, Rgba color) override;
    void fill_rect(Vec2 min, Vec2 max, float corner_radius, Rgba color) override;
    void stroke_rect(Vec2 min, Vec2 max, float corner_radius, float width, Rgba color) override;
    void text(ImFont* font, float size, Vec2 pos, Rgba color, std::string_view text) override;

    const std::vector<PaintOp>& ops() const { return ops_; }
    // The box that every recorded shape covers, strokes included (text excluded); min > max when
    // nothing was painted.
    Bounds bounds() const;

private:
    std::vector<PaintOp> ops_;
};

}  // namespace qvn
