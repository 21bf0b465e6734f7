/*
 * Turns a TileIcon into something drawable: raster kinds become a cached texture placed on whole
 * pixels, and the rest fall back to a glyph. A tile is painted with cairo in two layers. The first
 * is the shaded rounded background. The second is a white symbol drawn on its own bitmap, whose
 * coverage then masks a vertical gradient of the row's colour onto the background. The result is
 * converted to byte-order RGBA, uploaded through the caller's TextureUpload and kept in
 * TileTextureCache under a 64-bit key of symbol, pixel size, variant and colour, so each
 * combination is rendered once.
 */
#include "ui/tiles/tile_icons.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/tiles/cairo_handles.hpp"
#include "ui/tiles/tile_painter.hpp"
#include "ui/tiles/tile_symbols.hpp"

namespace qvn {
namespace {

using tiles::GradientColour;

constexpr std::uint32_t kRasterKinds = 0x3FF0F1;  // bit (kind - 1) set for the kinds with a tile
constexpr int kMinPixels = 16;
constexpr int kMaxPixels = 256;
// Glyph size as a share of the tile size, used for kinds without a tile.
constexpr float kGlyphShare = 0.66f;

// Every variant other than kTileLight counts as dark, so an unknown value still maps to one of the
// two cache entries and texture names.
int normalised_variant(int variant) { return variant == kTileLight ? kTileLight : kTileDark; }

tiles::Surface new_bitmap(int pixels) {
    return tiles::Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels));
}

// The shaded rounded square behind the symbol.
void paint_background(cairo_t* cairo, int pixels, bool dark) {
    const double n = pixels;
    // The corner radius is 0.235 of the side, which is 15.04 pixels on a 64-pixel tile.
    const double radius = 0.235 * n;

    // The half-pixel inset puts the outline on pixel centres. fill_preserve keeps this path for
    // the highlight stroke, and that stroke then clears it.
    tiles::tile_rounded_rect_path(cairo, 0.5, 0.5, n - 1.0, n - 1.0, radius);
    const auto fill = dark ? tiles::tile_gradient_shader({0x28, 0x29, 0x2e, 255}, {0x12, 0x13, 0x16, 255}, 0.0, n)
                           : tiles::tile_gradient_shader({0xff, 0xff, 0xff, 255}, {0xe9, 0xe9, 0xef, 255}, 0.0, n);
    cairo_set_source(cairo, fill.get());
    cairo_fill_preserve(cairo);

    // A highlight along the top, fading out by a little past the middle.
    const auto highlight = tiles::tile_gradient_shader({255, 255, 255, static_cast<std::uint8_t>(dark ? 58 : 255)},
                                                       {255, 255, 255, 0}, 0.0, 0.55 * n);
    cairo_set_source(cairo, highlight.get());
    // The highlight stroke is at least 0.9 pixels wide, and 2.88 pixels on a 64-pixel tile.
    cairo_set_line_width(cairo, std::max(0.045 * n, 0.9));
    cairo_set_miter_limit(cairo, 4.0);
    cairo_stroke(cairo);

    // A second, slightly larger outline darkens the rim, more strongly in the dark variant.
    tiles::tile_rounded_rect_path(cairo, 0.4, 0.4, n - 0.8, n - 0.8, radius);
    cairo_set_source_rgba(cairo, 0.0, 0.0, 0.0, dark ? 0.353 : 0.149);
    cairo_set_line_width(cairo, 0.8);
    cairo_stroke(cairo);
}

tiles::Pattern symbol_shading(TileColour colour, int pixels, bool dark) {
    // Dark tiles run from the colour lightened 18% toward white down to the colour itself. Light
    // tiles run from the colour down to the colour darkened to 92%. For a channel of 100, lighten
    // gives 100 + floor(155 x 0.18) = 127 and darken gives 92. The colour's own alpha is not used
    // here.
    auto lighten = [](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::min(255, c + static_cast<int>(std::floor((255 - c) * 0.18))));
    };
    auto darken = [](std::uint8_t c) { return static_cast<std::uint8_t>(std::floor(c * 0.92)); };
    const GradientColour base{colour.r, colour.g, colour.b, 255};
    const GradientColour top = dark ? GradientColour{lighten(colour.r), lighten(colour.g), lighten(colour.b), 255} : base;
    const GradientColour bottom = dark ? base : GradientColour{darken(colour.r), darken(colour.g), darken(colour.b), 255};
    // The gradient spans the middle 60% of the tile's height and pads beyond both ends.
    return tiles::tile_gradient_shader(top, bottom, 0.2 * pixels, 0.8 * pixels);
}

// Cairo keeps premultiplied pixels as native-endian 0xAARRGGBB words.
std::vector<std::uint8_t> to_rgba(cairo_surface_t* surface, int pixels) {
    // The flush puts any pending cairo drawing into the data before it is read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels) * pixels * 4);
    std::size_t out = 0;
    for (int row = 0; row < pixels; ++row) {
        for (int column = 0; column < pixels; ++column) {
            std::uint32_t word;
            // Rows are addressed by stride, which may exceed pixels x 4. memcpy reads the word
            // without assuming alignment, and shifting the word picks out channels the same way on
            // either byte order. The values stay premultiplied.
            std::memcpy(&word, data + static_cast<std::size_t>(row) * stride + column * 4, sizeof word);
            rgba[out++] = static_cast<std::uint8_t>(word >> 16);
            rgba[out++] = static_cast<std::uint8_t>(word >> 8);
            rgba[out++] = static_cast<std::uint8_t>(word);
            rgba[out++] = static_cast<std::uint8_t>(word >> 24);
        }
    }
    return rgba;
}

std::uint64_t cache_key(TileSymbol symbol, int pixels, int variant, TileColour colour) {
    // The symbol goes in bits 56-63, pixels in 40-55 (the 16..256 sizes from place_tile fit),
    // variant in 32-39 and the colour's RGBA in the low 32. Example: List (2), 64 pixels, dark (1)
    // and colour 255,0,0,255 give 0x02004001FF0000FF.
    const std::uint32_t packed_colour = (std::uint32_t{colour.r} << 24) | (std::uint32_t{colour.g} << 16) |
                                        (std::uint32_t{colour.b} << 8) | colour.a;
    return (std::uint64_t{static_cast<std::uint8_t>(symbol)} << 56) |
           (std::uint64_t{static_cast<std::uint16_t>(pixels)} << 40) |
           (std::uint64_t{static_cast<std::uint8_t>(variant)} << 32) | packed_colour;
}

}  // namespace

bool is_raster_tile(TileIcon kind) {
    const int number = static_cast<int>(kind);
    // The 1..32 range keeps the shift inside the 32-bit mask, and it excludes Pause (0) and
    // numbers above 32.
    return number >= 1 && number <= 32 && ((kRasterKinds >> (number - 1)) & 1u) != 0;
}

TileSymbol tile_symbol_for(TileIcon kind) {
    switch (kind) {
        case TileIcon::Downloading: return TileSymbol::PlayTriangle;
        case TileIcon::Queue: return TileSymbol::List;
        case TileIcon::Unfinished: return TileSymbol::Warn;
        case TileIcon::Settings: return TileSymbol::Gear;
        case TileIcon::History: return TileSymbol::Clock;
        case TileIcon::Video: return TileSymbol::Film;
        case TileIcon::Music: return TileSymbol::Note;
        case TileIcon::Documents: return TileSymbol::Doc;
        case TileIcon::Compressed: return TileSymbol::Archive;
        case TileIcon::Programs: return TileSymbol::FourSquares;
        case TileIcon::Images: return TileSymbol::Photo;
        case TileIcon::Other: return TileSymbol::Ellipsis;
        case TileIcon::Wifi: return TileSymbol::Wifi;
        case TileIcon::Phone: return TileSymbol::Phone;
        // This case is reached by AllDownloads and also by any kind without a tile.
        default: return TileSymbol::DownloadArrow;  // All Downloads
    }
}

TilePlacement place_tile(float centre_x, float centre_y, float size_points, float pixels_per_point) {
    // Example: 20 points at 1.5 pixels per point wants 30 pixels, so the bitmap is 30 square and
    // painted 20 points wide. A left edge at 90.3 points becomes round(135.45) / 1.5 = 90. At 0.5
    // pixels per point the 10 wanted pixels rise to 16, and the tile is then painted 32 points
    // wide.
    const float wanted = size_points * pixels_per_point;
    int pixels = kMinPixels;
    if (wanted > static_cast<float>(kMaxPixels)) {
        pixels = kMaxPixels;
    } else if (wanted > static_cast<float>(kMinPixels)) {  // false for not-a-number too
        pixels = static_cast<int>(std::lround(wanted));
    }
    // The painted size follows the clamped bitmap, not the request, so one bitmap pixel covers one
    // physical pixel.
    const float size = static_cast<float>(pixels) / pixels_per_point;
    const float half = size / 2.0f;
    return {pixels, std::round((centre_x - half) * pixels_per_point) / pixels_per_point,
            std::round((centre_y - half) * pixels_per_point) / pixels_per_point, size};
}

std::vector<std::uint8_t> render_tile(TileSymbol symbol, int pixels, int variant, TileColour colour) {
    const bool dark = normalised_variant(variant) == kTileDark;

    const tiles::Surface background = new_bitmap(pixels);
    const tiles::Context canvas(cairo_create(background.get()));
    paint_background(canvas.get(), pixels, dark);

    // The symbol gets its own transparent bitmap so that its white coverage alone can serve as the
    // mask below.
    const tiles::Surface symbol_bitmap = new_bitmap(pixels);
    {
        const tiles::Context symbol_canvas(cairo_create(symbol_bitmap.get()));
        // One tile unit is 0.74 of the tile. On 64 pixels the scale is 47.36 and the base stroke
        // width 4.736 pixels; the base width is never below 1.4.
        const double scale = 0.74 * pixels;
        tiles::TilePainter painter{symbol_canvas.get(), pixels / 2.0, pixels / 2.0, scale,
                                   std::max(0.1 * scale, 1.4)};
        tiles::draw_tile_symbol(painter, symbol);
    }
    // The symbol's context was destroyed at the closing brace, before this flush and before its
    // surface is used as a mask.
    cairo_surface_flush(symbol_bitmap.get());

    // The symbol's coverage becomes the mask through which the shaded colour is laid on.
    const tiles::Pattern shading = symbol_shading(colour, pixels, dark);
    cairo_set_operator(canvas.get(), CAIRO_OPERATOR_OVER);
    cairo_set_source(canvas.get(), shading.get());
    cairo_mask_surface(canvas.get(), symbol_bitmap.get(), 0.0, 0.0);

    return to_rgba(background.get(), pixels);
}

std::string tile_texture_name(TileSymbol symbol, int pixels, int variant) {
    return fmt::format("tile-{}-{}-{}", static_cast<int>(symbol), pixels, normalised_variant(variant));
}

TextureHandle TileTextureCache::texture(TileSymbol symbol, int pixels, int variant, TileColour colour,
                                        const TextureUpload& upload) {
    // Normalising first makes every dark-like variant share one key and one texture name.
    variant = normalised_variant(variant);
    const std::uint64_t key = cache_key(symbol, pixels, variant, colour);
    if (const auto found = textures_.find(key); found != textures_.end()) {
        return found->second;
    }
    const auto rgba = render_tile(symbol, pixels, variant, colour);
    // Whatever handle the upload function returns is stored, so later calls with the same key
    // return it without rendering again.
    const TextureHandle handle = upload(tile_texture_name(symbol, pixels, variant), pixels, pixels, rgba.data());
    textures_.emplace(key, handle);
    return handle;
}

TileDraw prepare_tile_icon(TileTextureCache& cache, const TextureUpload& upload, float centre_x, float centre_y,
                           float size_points, float pixels_per_point, TileIcon kind, TileColour colour,
                           int variant) {
    // Kinds without a tile come back as the glyph of the same number at 0.66 of the size, with no
    // placement and no texture.
    if (!is_raster_tile(kind)) {
        return TileGlyphDraw{static_cast<int>(kind), kGlyphShare * size_points};
    }
    const TilePlacement place = place_tile(centre_x, centre_y, size_points, pixels_per_point);
    const TextureHandle texture = cache.texture(tile_symbol_for(kind), place.pixels, variant, colour, upload);
    return TileTextureDraw{texture, place.left, place.top, place.size_points};
}

}  // namespace qvn
