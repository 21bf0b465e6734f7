/*
 * Draws each tile symbol with the tile painter routines, in coordinates around the tile's centre
 * that stay within about 0.4 of it, with y growing downward. Small helpers wrap the painter calls:
 * stroke widths are factors of the painter's base_width, and dots always blend normally.
 * draw_tile_symbol picks one drawing per symbol, and the symbols with loops or a blend change have
 * their own functions. warn changes the painter's blend mode and restores it before returning.
 */
#include "ui/tiles/tile_symbols.hpp"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace qvn::tiles {
namespace {

using Points = std::initializer_list<TilePoint>;

// A factor of 1.0 strokes at exactly p.base_width; the list of points is handed on as a span
// without copying it.
void line(TilePainter& p, Points points, double width_factor) {
    stroke_tile_polyline(p, std::span(points.begin(), points.size()), width_factor * p.base_width);
}

// The blend is always Normal here, whatever p.blend holds, so erasing circles must call
// fill_tile_circle directly.
void dot(TilePainter& p, double a, double b, double radius) { fill_tile_circle(p, a, b, radius, TileBlend::Normal); }

// Rounded rectangle in stroke style at the base width.
void outline(TilePainter& p, double left, double top, double right, double bottom, double radius) {
    draw_tile_rounded_rect(p, left, top, right, bottom, radius, TileShapeStyle::Stroke, p.base_width);
}

void triangle(TilePainter& p, TilePoint first, TilePoint second, TilePoint third, double width_factor) {
    const TilePoint corners[3] = {first, second, third};
    // The width is scaled by base_width like the polyline strokes.
    draw_tile_polygon(p, corners, width_factor * p.base_width);
}

// Converts degrees to radians for std::cos and std::sin.
constexpr double kDegree = M_PI / 180.0;

// Symbol 13: arcs from up-left to up-right through straight up, 7.5 degrees per point.
void wifi(TilePainter& p) {
    // Three concentric arcs, innermost first.
    for (const double radius : {0.14, 0.27, 0.40}) {
        std::vector<TilePoint> arc;
        // Thirteen points span twelve steps of 7.5 degrees, so 90 degrees from 225 to 315. Because
        // y grows downward, 270 degrees points straight up.
        for (int i = 0; i < 13; ++i) {
            const double angle = (225.0 + 7.5 * i) * kDegree;
            // Centred at (0, 0.22): the outer arc's top point is at y = 0.22 - 0.40 = -0.18.
            arc.push_back({radius * std::cos(angle), 0.22 + radius * std::sin(angle)});
        }
        stroke_tile_polyline(p, arc, p.base_width);
    }
    // The dot sits at the arcs' common centre.
    dot(p, 0.0, 0.22, 0.06);
}

// Symbol 12: a ring with eight teeth, the first pointing right, then clockwise.
void gear(TilePainter& p) {
    // The ring has radius 0.2. Teeth run from 0.27 to 0.33, leaving a gap of 0.07 outside the
    // ring.
    stroke_tile_circle(p, 0.2, p.base_width);
    for (int i = 0; i < 8; ++i) {
        const double c = std::cos(45.0 * i * kDegree);
        const double s = std::sin(45.0 * i * kDegree);
        // For example, i = 2 gives 90 degrees, c = 0 and s = 1: a tooth from (0, 0.27) to (0,
        // 0.33), pointing down.
        line(p, {{0.27 * c, 0.27 * s}, {0.33 * c, 0.33 * s}}, 1.25);
    }
}

void warn(TilePainter& p) {
    // The apex is at the top (y = -0.3) and the base is at y = 0.24.
    triangle(p, {0.0, -0.3}, {0.31, 0.24}, {-0.31, 0.24}, 1.1);
    // The exclamation mark is cut out of the filled triangle.
    p.blend = TileBlend::Erase;
    // Because p.blend is Erase, this stroke removes the bar of the mark instead of painting it.
    line(p, {{0.0, -0.08}, {0.0, 0.05}}, 0.95);
    // Called directly, since dot() would paint the point with Normal blend.
    fill_tile_circle(p, 0.0, 0.15, 0.058, TileBlend::Erase);
    // Restored so that later drawing with the same painter paints again.
    p.blend = TileBlend::Normal;
}

}  // namespace

// Each case draws one symbol from lines, dots, outlines and triangles. The symbols with loops or a
// blend change are delegated to their own functions.
void draw_tile_symbol(TilePainter& p, TileSymbol symbol) {
    switch (symbol) {
        case TileSymbol::DownloadArrow:
            // DownloadArrow: a shaft, a head whose tip at y = 0.14 lies just below the shaft's
            // end, and a baseline.
            line(p, {{0.0, -0.32}, {0.0, 0.1}}, 1.0);
            line(p, {{-0.2, -0.08}, {0.0, 0.14}, {0.2, -0.08}}, 1.0);
            line(p, {{-0.27, 0.32}, {0.27, 0.32}}, 1.0);
            break;
        case TileSymbol::PlayTriangle:
            triangle(p, {-0.17, -0.3}, {0.31, 0.0}, {-0.17, 0.3}, 0.8);
            break;
        case TileSymbol::List:
            // List: three rows 0.24 apart, each with a bullet dot on the left and a line from x =
            // -0.12 to x = 0.3.
            for (const double y : {-0.24, 0.0, 0.24}) {
                dot(p, -0.28, y, 0.055);
                line(p, {{-0.12, y}, {0.3, y}}, 1.0);
            }
            break;
        case TileSymbol::Clock:
            stroke_tile_circle(p, 0.31, p.base_width);
            // Clock: one hand straight up from the centre, then a second hand down and to the
            // right.
            line(p, {{0.0, -0.16}, {0.0, 0.0}, {0.13, 0.08}}, 0.9);
            break;
        case TileSymbol::Warn:
            warn(p);
            break;
        case TileSymbol::Film:
            outline(p, -0.31, -0.22, 0.31, 0.22, 0.09);
            // Film: a small thin triangle centred inside the rounded frame.
            triangle(p, {-0.07, -0.1}, {0.12, 0.0}, {-0.07, 0.1}, 0.5);
            break;
        case TileSymbol::Note:
            // Note: a large dot as the note head, with the stem rising from its right side.
            dot(p, -0.11, 0.2, 0.115);
            line(p, {{0.0, 0.2}, {0.0, -0.3}}, 0.9);
            line(p, {{0.0, -0.3}, {0.2, -0.2}, {0.22, -0.06}}, 0.9);
            break;
        case TileSymbol::Doc:
            outline(p, -0.22, -0.32, 0.22, 0.32, 0.07);
            // Doc: three text lines, the last one shorter.
            line(p, {{-0.1, -0.08}, {0.1, -0.08}}, 0.8);
            line(p, {{-0.1, 0.06}, {0.1, 0.06}}, 0.8);
            line(p, {{-0.1, 0.2}, {0.02, 0.2}}, 0.8);
            break;
        case TileSymbol::Archive:
            outline(p, -0.32, -0.27, 0.32, -0.07, 0.05);
            // Archive: the lid is the rounded box above. The body is an open outline hanging from
            // the lid's lower edge at y = -0.07, with cut corners at the bottom.
            line(p, {{-0.25, -0.07}, {-0.25, 0.22}, {-0.2, 0.28}, {0.2, 0.28}, {0.25, 0.22}, {0.25, -0.07}}, 1.0);
            line(p, {{-0.09, 0.05}, {0.09, 0.05}}, 0.9);
            break;
        case TileSymbol::FourSquares:
            // Four 0.22 squares with a 0.08 gap, for example -0.26 to -0.04 and 0.04 to 0.26 on
            // each axis.
            for (const auto& [left, top] : {TilePoint{-0.26, -0.26}, {0.04, -0.26}, {-0.26, 0.04}, {0.04, 0.04}}) {
                draw_tile_rounded_rect(p, left, top, left + 0.22, top + 0.22, 0.05, TileShapeStyle::Fill, 0.0);
            }
            break;
        case TileSymbol::Photo:
            outline(p, -0.31, -0.25, 0.31, 0.25, 0.08);
            dot(p, -0.12, -0.08, 0.06);
            // Photo: the sun dot and a mountain line across the bottom of the frame.
            line(p, {{-0.27, 0.2}, {-0.06, 0.02}, {0.07, 0.14}, {0.15, 0.07}, {0.27, 0.2}}, 0.85);
            break;
        case TileSymbol::Ellipsis:
            for (const double x : {-0.24, 0.0, 0.24}) {
                dot(p, x, 0.0, 0.07);
            }
            break;
        case TileSymbol::Gear:
            gear(p);
            break;
        case TileSymbol::Wifi:
            wifi(p);
            break;
        case TileSymbol::Phone:
            outline(p, -0.17, -0.33, 0.17, 0.33, 0.07);
            line(p, {{-0.05, 0.21}, {0.05, 0.21}}, 0.9);
            break;
    }
}

}  // namespace qvn::tiles
