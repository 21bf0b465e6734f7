#pragma once
// Small vector icons painted at any size and colour.

#include <cstdint>
#include <span>

#include "ui/painting/painter.hpp"

namespace qvn {

enum class GlyphKind : std::uint8_t {
    Pause = 0,
    Play = 1,
    Close = 2,
    Folder = 3,
    Retry = 4,
    DownloadArrow = 5,
    List = 6,
    Warning = 7,
    Gear = 8,
    Search = 9,
    Sun = 10,
    Circle = 11,
    Trash = 12,
    Clock = 13,
    Video = 14,
    Music = 15,
    Document = 16,
    Archive = 17,
    Apps = 18,
    Image = 19,
    More = 20,
    Blank = 21,
};

inline constexpr int kGlyphKindCount = 22;

// An open polyline with round ends and joints: the stroke, then a dot of radius width/2 at every point.
void paint_round_polyline(Painter& painter, std::span<const Vec2> points, float width, Rgba color);

// Paints the glyph centred on `center`, fitting a square of side `size` points.
void paint_glyph(Painter& painter, Vec2 center, float size, GlyphKind kind, Rgba color);

// The base stroke width of a glyph of the given size.
float glyph_stroke_width(float size);

}  // namespace qvn
