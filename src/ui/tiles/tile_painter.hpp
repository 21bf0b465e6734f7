#pragma once
// Drawing routines for the tile symbols. Every routine draws in opaque white, anti-aliased;
// coordinates and radii are in tile units (x right, y down, from the tile centre), widths in
// pixels.

#include <cairo.h>

#include <cstdint>
#include <span>

#include "ui/tiles/cairo_handles.hpp"

namespace qvn::tiles {

struct TilePoint {
    double a, b;
};

enum class TileBlend { Normal, Erase };  // source-over or destination-out

enum class TileShapeStyle { Stroke, Fill };

// 8-bit straight RGBA of one gradient end.
struct GradientColour {
    std::uint8_t r, g, b, a;
};

// The drawing context of one symbol: a tile-unit point (a, b) lands on the pixel point
// (a * scale + origin_x, b * scale + origin_y).
struct TilePainter {
    cairo_t* cairo;
    double origin_x, origin_y;
    double scale;
    double base_width;
    TileBlend blend = TileBlend::Normal;
};

void fill_tile_circle(TilePainter& painter, double a, double b, double radius, TileBlend blend);
void stroke_tile_polyline(TilePainter& painter, std::span<const TilePoint> points, double width);
void stroke_tile_circle(TilePainter& painter, double radius, double width);
void draw_tile_rounded_rect(TilePainter& painter, double left, double top, double right, double bottom,
                            double radius, TileShapeStyle style, double width);
// A closed triangle, filled, then stroked when `width` is positive, which rounds its corners.
void draw_tile_polygon(TilePainter& painter, const TilePoint (&corners)[3], double width);

// A vertical linear gradient in pixel space from `top` at y = start_y to `bottom` at y = end_y,
// padded beyond both ends; a plain `bottom` when the two ends coincide.
Pattern tile_gradient_shader(GradientColour top, GradientColour bottom, double start_y, double end_y);

// Appends a closed rounded rectangle in pixel space whose corners are cubic curves with
// handles of 0.66 x radius, a little squarer than circular corners.
void tile_rounded_rect_path(cairo_t* cairo, double left, double top, double width, double height, double radius);

}  // namespace qvn::tiles
