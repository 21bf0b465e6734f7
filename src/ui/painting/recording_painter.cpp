/*
 * Records each Painter call as a PaintOp appended to ops_, keeping its points, colour and the
 * parameters that apply to its kind, so tests can inspect what was drawn. Nothing is filtered:
 * unlike the draw-list painter, it also stores clear colours, zero widths and short paths. bounds
 * folds the recorded ops into one box and grows strokes by half their width.
 */
#include "ui/painting/recording_painter.hpp"

#include <algorithm>
#include <limits>

namespace qvn {

namespace {

// Every op starts with its kind, a copy of the points and the colour. Fields that a kind does not
// use keep their defaults.
PaintOp make_op(PaintOp::Kind kind, std::span<const Vec2> points, Rgba color) {
    PaintOp op;
    op.kind = kind;
    op.points.assign(points.begin(), points.end());
    op.color = color;
    return op;
}

}  // namespace

void RecordingPainter::stroke_path(std::span<const Vec2> points, bool closed, float width, Rgba color) {
    PaintOp op = make_op(PaintOp::Kind::StrokePath, points, color);
    op.closed = closed;
    op.width = width;
    ops_.push_back(std::move(op));
}

void RecordingPainter::fill_convex(std::span<const Vec2> points, Rgba color) {
    ops_.push_back(make_op(PaintOp::Kind::FillConvex, points, color));
}

void RecordingPainter::fill_circle(Vec2 center, float radius, Rgba color) {
    // The centre becomes a one-point span over the local parameter, which make_op copies before
    // the function returns.
    PaintOp op = make_op(PaintOp::Kind::FillCircle, {&center, 1}, color);
    op.radius = radius;
    ops_.push_back(std::move(op));
}

void RecordingPainter::stroke_circle(Vec2 center, float radius, float width, Rgba color) {
    PaintOp op = make_op(PaintOp::Kind::StrokeCircle, {&center, 1}, color);
    op.radius = radius;
    op.width = width;
    ops_.push_back(std::move(op));
}

void RecordingPainter::fill_ellipse(Vec2 center, Vec2 radii, Rgba color) {
    PaintOp op = make_op(PaintOp::Kind::FillEllipse, {&center, 1}, color);
    op.radii = radii;
    ops_.push_back(std::move(op));
}

void RecordingPainter::fill_rect(Vec2 min, Vec2 max, float corner_radius, Rgba color) {
    // Rectangles store their two corners as the points, min first.
    const Vec2 corners[] = {min, max};
    PaintOp op = make_op(PaintOp::Kind::FillRect, corners, color);
    op.radius = corner_radius;
    ops_.push_back(std::move(op));
}

void RecordingPainter::stroke_rect(Vec2 min, Vec2 max, float corner_radius, float width, Rgba color) {
    const Vec2 corners[] = {min, max};
    PaintOp op = make_op(PaintOp::Kind::StrokeRect, corners, color);
    op.radius = corner_radius;
    op.width = width;
    ops_.push_back(std::move(op));
}

// The font is not recorded.
void RecordingPainter::text(ImFont*, float size, Vec2 pos, Rgba color, std::string_view text) {
    PaintOp op = make_op(PaintOp::Kind::Text, {&pos, 1}, color);
    op.size = size;
    op.text = std::string(text);
    ops_.push_back(std::move(op));
}

Bounds RecordingPainter::bounds() const {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The box starts inverted (min +∞, max -∞) so that the first covered point sets both ends.
    // With no shapes it stays inverted.
    Bounds b{{kInf, kInf}, {-kInf, -kInf}};
    auto cover = [&b](Vec2 p, Vec2 extent) {
        b.min.x = std::min(b.min.x, p.x - extent.x);
        b.min.y = std::min(b.min.y, p.y - extent.y);
        b.max.x = std::max(b.max.x, p.x + extent.x);
        b.max.y = std::max(b.max.y, p.y + extent.y);
    };
    for (const PaintOp& op : ops_) {
        // half is zero for ops that have no width, so fills are not grown.
        const float half = op.width / 2.0f;
        switch (op.kind) {
            case PaintOp::Kind::StrokePath:
            case PaintOp::Kind::StrokeRect:
                // Each vertex is grown by half the width on both axes. For example, a width-4
                // stroke through (10, 10) and (30, 10) covers x 8..32 and y 8..12.
                for (Vec2 p : op.points) cover(p, {half, half});
                break;
            case PaintOp::Kind::FillConvex:
            case PaintOp::Kind::FillRect:
                // Fills reach exactly their points.
                for (Vec2 p : op.points) cover(p, {});
                break;
            case PaintOp::Kind::FillCircle:
                cover(op.points[0], {op.radius, op.radius});
                break;
            case PaintOp::Kind::StrokeCircle:
                // The outline is centred on the circle, so it reaches radius + width/2.
                cover(op.points[0], {op.radius + half, op.radius + half});
                break;
            case PaintOp::Kind::FillEllipse:
                cover(op.points[0], op.radii);
                break;
            case PaintOp::Kind::Text:
                // Text has no measured extent here and does not widen the box.
                break;
        }
    }
    return b;
}

}  // namespace qvn
