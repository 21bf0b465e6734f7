/*
 * Implements the symbol-drawing primitives on cairo. Most routines start a fresh path and map tile
 * units to pixels through the painter's scale and origin. They then set opaque white with
 * source-over or destination-out, and fill or stroke with round caps and joins. Stroke widths go
 * to cairo in pixels, unscaled. The two rounded-rectangle forms share one path builder that
 * differs only in Bézier handle length, and the gradient helper builds the shading patterns
 * tile_icons uses.
 */
#include "ui/tiles/tile_painter.hpp"

#include <cmath>

namespace qvn::tiles {
namespace {

constexpr double kCircularHandle = 0.5523;
constexpr double kSquircleHandle = 0.66;
constexpr double kMiterLimit = 4.0;

// Example: with scale 47.36 and origin 32, a = 0.5 lands at pixel 55.68.
double pixel_x(const TilePainter& painter, double a) { return a * painter.scale + painter.origin_x; }
double pixel_y(const TilePainter& painter, double b) { return b * painter.scale + painter.origin_y; }

void use_white(cairo_t* cairo, TileBlend blend) {
    cairo_set_source_rgba(cairo, 1.0, 1.0, 1.0, 1.0);
    // Destination-out with opaque white clears whatever lies under the shape, cutting holes into
    // parts of the symbol drawn earlier.
    cairo_set_operator(cairo, blend == TileBlend::Erase ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER);
}

void stroke_round(cairo_t* cairo, double width) {
    cairo_set_line_width(cairo, width);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cairo, kMiterLimit);
    cairo_stroke(cairo);
}

// A rounded rectangle in pixel space; `handle` is the Bézier handle length as a share of the
// corner radius. Starts at the top edge and runs clockwise.
void rounded_rect_path(cairo_t* cairo, double left, double top, double right, double bottom, double radius,
                       double handle) {
    // This assumes the radius is at most half the width and height; otherwise the straight edges
    // run backwards.
    const double h = handle * radius;
    cairo_new_sub_path(cairo);
    cairo_move_to(cairo, left + radius, top);
    cairo_line_to(cairo, right - radius, top);
    cairo_curve_to(cairo, right - radius + h, top, right, top + radius - h, right, top + radius);
    cairo_line_to(cairo, right, bottom - radius);
    cairo_curve_to(cairo, right, bottom - radius + h, right - radius + h, bottom, right - radius, bottom);
    cairo_line_to(cairo, left + radius, bottom);
    cairo_curve_to(cairo, left + radius - h, bottom, left, bottom - radius + h, left, bottom - radius);
    cairo_line_to(cairo, left, top + radius);
    cairo_curve_to(cairo, left, top + radius - h, left + radius - h, top, left + radius, top);
    cairo_close_path(cairo);
}

}  // namespace

void fill_tile_circle(TilePainter& painter, double a, double b, double radius, TileBlend blend) {
    cairo_t* cairo = painter.cairo;
    // The blend here comes from the argument, not from painter.blend, and the radius is scaled
    // from tile units.
    cairo_new_path(cairo);
    cairo_arc(cairo, pixel_x(painter, a), pixel_y(painter, b), radius * painter.scale, 0.0, 2.0 * M_PI);
    use_white(cairo, blend);
    cairo_fill(cairo);
}

void stroke_tile_polyline(TilePainter& painter, std::span<const TilePoint> points, double width) {
    if (points.empty()) {
        return;
    }
    cairo_t* cairo = painter.cairo;
    cairo_new_path(cairo);
    cairo_move_to(cairo, pixel_x(painter, points[0].a), pixel_y(painter, points[0].b));
    for (const TilePoint& point : points.subspan(1)) {
        cairo_line_to(cairo, pixel_x(painter, point.a), pixel_y(painter, point.b));
    }
    // Only the polyline follows painter.blend. Circle outlines, rectangles and triangles always
    // draw with source-over.
    use_white(cairo, painter.blend);
    stroke_round(cairo, width);
}

void stroke_tile_circle(TilePainter& painter, double radius, double width) {
    cairo_t* cairo = painter.cairo;
    cairo_new_path(cairo);
    // The circle is centred on the painter's origin, which is the tile centre, and only its radius
    // is in tile units.
    cairo_arc(cairo, painter.origin_x, painter.origin_y, radius * painter.scale, 0.0, 2.0 * M_PI);
    // Closing the full arc joins the seam at angle 0 instead of capping it.
    cairo_close_path(cairo);
    use_white(cairo, TileBlend::Normal);
    stroke_round(cairo, width);
}

void draw_tile_rounded_rect(TilePainter& painter, double left, double top, double right, double bottom,
                            double radius, TileShapeStyle style, double width) {
    cairo_t* cairo = painter.cairo;
    cairo_new_path(cairo);
    rounded_rect_path(cairo, pixel_x(painter, left), pixel_y(painter, top), pixel_x(painter, right),
                      pixel_y(painter, bottom), radius * painter.scale, kCircularHandle);
    use_white(cairo, TileBlend::Normal);
    // In Fill mode `width` is unused.
    if (style == TileShapeStyle::Fill) {
        cairo_fill(cairo);
    } else {
        stroke_round(cairo, width);
    }
}

void draw_tile_polygon(TilePainter& painter, const TilePoint (&corners)[3], double width) {
    cairo_t* cairo = painter.cairo;
    cairo_new_path(cairo);
    cairo_move_to(cairo, pixel_x(painter, corners[0].a), pixel_y(painter, corners[0].b));
    cairo_line_to(cairo, pixel_x(painter, corners[1].a), pixel_y(painter, corners[1].b));
    cairo_line_to(cairo, pixel_x(painter, corners[2].a), pixel_y(painter, corners[2].b));
    cairo_close_path(cairo);
    use_white(cairo, TileBlend::Normal);
    // Stroking over the fill with round joins rounds the corners and grows the triangle by half
    // the width at each edge. A width of zero or less leaves sharp corners.
    if (width > 0.0) {
        cairo_fill_preserve(cairo);
        stroke_round(cairo, width);
    } else {
        cairo_fill(cairo);
    }
}

Pattern tile_gradient_shader(GradientColour top, GradientColour bottom, double start_y, double end_y) {
    auto channel = [](std::uint8_t value) { return value / 255.0; };
    // Ends closer than 1/32768 pixel would make a degenerate linear gradient, so a solid pattern
    // of the bottom colour is used instead.
    if (std::abs(end_y - start_y) <= 1.0 / 32768.0) {
        return Pattern(cairo_pattern_create_rgba(channel(bottom.r), channel(bottom.g), channel(bottom.b),
                                                 channel(bottom.a)));
    }
    Pattern gradient(cairo_pattern_create_linear(0.0, start_y, 0.0, end_y));
    cairo_pattern_add_color_stop_rgba(gradient.get(), 0.0, channel(top.r), channel(top.g), channel(top.b),
                                      channel(top.a));
    cairo_pattern_add_color_stop_rgba(gradient.get(), 1.0, channel(bottom.r), channel(bottom.g),
                                      channel(bottom.b), channel(bottom.a));
    // The end colours continue past start_y and end_y instead of repeating or becoming
    // transparent.
    cairo_pattern_set_extend(gradient.get(), CAIRO_EXTEND_PAD);
    return gradient;
}

void tile_rounded_rect_path(cairo_t* cairo, double left, double top, double width, double height, double radius) {
    // This takes a width and height rather than right and bottom edges, and it uses the squarer
    // handle. Unlike the routines above, it neither clears the existing path nor fills or strokes;
    // the caller does that.
    rounded_rect_path(cairo, left, top, left + width, top + height, radius, kSquircleHandle);
}

}  // namespace qvn::tiles
