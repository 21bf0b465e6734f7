/*
 * Tests the tile icon path. place_tile turns a centre point, a size in points and a display scale
 * into a pixel size clamped to 16..256 and a pixel-snapped corner. is_raster_tile and
 * tile_symbol_for split icon kinds into rasterised symbols and glyphs. prepare_tile_icon either
 * returns a glyph to draw or renders a symbol with render_tile, uploads it once through a
 * TextureUpload callback and keeps the handle in a TileTextureCache. The rendering tests read
 * single pixels from the premultiplied RGBA buffers to check the rounded square, the shading and
 * the cut-outs.
 */
#include "ui/tiles/tile_icons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace qvn {
namespace {

// The blue used by most tests; its red channel is zero, which the warning test relies on to tell
// the symbol from the light background.
constexpr TileColour kBlue{0x00, 0x7A, 0xFF, 255};

struct Pixel {
    int r, g, b, a;
};

// The pixel under a point given in tile units (from the centre, as the symbols are drawn).
Pixel tile_pixel(const std::vector<std::uint8_t>& rgba, int pixels, double a, double b) {
    // The helper maps tile units over 0.74 of the tile around the centre: a = 0.12 at 64 pixels
    // gives floor(5.68 + 32) = 37, and b = 0.2 gives row floor(9.47 + 32) = 41.
    const int column = static_cast<int>(std::floor(a * 0.74 * pixels + pixels / 2.0));
    const int row = static_cast<int>(std::floor(b * 0.74 * pixels + pixels / 2.0));
    // Rows are `pixels` wide with four bytes per pixel, so row 41, column 37 at 64 pixels starts
    // at byte (41*64 + 37)*4 = 10644; a and b must stay within about ±0.67 for the index to land
    // inside the buffer.
    const std::size_t at = (static_cast<std::size_t>(row) * pixels + column) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(TilePlacement, SizeIsRoundedAndKeptWithin16And256PixelsAndSnappedToPixels) {
    struct Case {
        float centre, points, scale;
        int pixels;
        float left, size;
    };
    // Pixels are points times scale, rounded and clamped: 12*1 = 12 rises to 16 and 100*4 = 400
    // drops to 256. size_points is pixels over scale (256/4 = 64), so left is centre minus half of
    // it (50 - 32 = 18); a NaN size ends at the 16-pixel minimum.
    const Case cases[] = {
        {50.0f, 12.0f, 1.0f, 16, 42.0f, 16.0f},       // the minimum, centred on the point
        {50.0f, 100.0f, 4.0f, 256, 18.0f, 64.0f},     // the maximum at 400 %
        {50.0f, 24.0f, 1.5f, 36, 38.0f, 24.0f},
        {50.0f, 20.5f, 1.0f, 21, 40.0f, 21.0f},       // halves round up: 20.5 px -> 21, left 39.5 -> 40
        {10.3f, 20.0f, 1.25f, 25, 0.0f, 20.0f},       // left (0.3 pt = 0.375 px) snaps to pixel 0
        {10.7f, 20.0f, 1.25f, 25, 0.8f, 20.0f},       // 0.7 pt = 0.875 px snaps to pixel 1 = 0.8 pt
        {50.0f, NAN, 1.0f, 16, 42.0f, 16.0f},
    };
    for (const auto& c : cases) {
        // The same value is passed for x and y, so top must come out equal to left.
        const TilePlacement place = place_tile(c.centre, c.centre, c.points, c.scale);
        EXPECT_EQ(place.pixels, c.pixels) << c.points << " pt at " << c.scale;
        EXPECT_FLOAT_EQ(place.size_points, c.size) << c.points << " pt at " << c.scale;
        EXPECT_FLOAT_EQ(place.left, c.left) << c.points << " pt at " << c.scale;
        EXPECT_FLOAT_EQ(place.top, place.left);
    }
}

TEST(TileKinds, RasterKindsMapToTheirSymbolsAndTheRestToGlyphs) {
    struct Case {
        TileIcon kind;
        int symbol;  // -1: drawn as a glyph
    };
    // Symbol numbers 0 to 14 are each used once, and a number past the named kinds (200) must
    // count as a glyph, not a raster symbol.
    const Case cases[] = {
        {TileIcon::Pause, -1},      {TileIcon::Downloading, 1}, {TileIcon::Close, -1},      {TileIcon::Folder, -1},
        {TileIcon::Retry, -1},      {TileIcon::AllDownloads, 0}, {TileIcon::Queue, 2},      {TileIcon::Unfinished, 4},
        {TileIcon::Settings, 12},   {TileIcon::Search, -1},     {TileIcon::Sun, -1},        {TileIcon::Circle, -1},
        {TileIcon::Trash, -1},      {TileIcon::History, 3},     {TileIcon::Video, 5},       {TileIcon::Music, 6},
        {TileIcon::Documents, 7},   {TileIcon::Compressed, 8},  {TileIcon::Programs, 9},    {TileIcon::Images, 10},
        {TileIcon::Other, 11},      {TileIcon::Wifi, 13},       {TileIcon::Phone, 14},
        {static_cast<TileIcon>(200), -1},
    };
    for (const auto& c : cases) {
        const int number = static_cast<int>(c.kind);
        EXPECT_EQ(is_raster_tile(c.kind), c.symbol >= 0) << number;
        // tile_symbol_for is only asked about raster kinds; glyph kinds are checked through
        // is_raster_tile alone.
        if (c.symbol >= 0) {
            EXPECT_EQ(static_cast<int>(tile_symbol_for(c.kind)), c.symbol) << number;
        }
    }
}

class TileDrawing : public testing::Test {
protected:
    // One recorded texture upload: its name, edge length in pixels and a copy of the RGBA bytes.
    struct Upload {
        std::string name;
        int pixels;
        std::vector<std::uint8_t> rgba;
    };

    // Every tile here is centred on (100, 100), so left comes out as 100 minus half the size in
    // points.
    TileDraw prepare(TileIcon kind, float points, float scale, int variant, TileColour colour = kBlue) {
        return prepare_tile_icon(cache, upload, 100.0f, 100.0f, points, scale, kind, colour, variant);
    }

    std::vector<Upload> uploads;
    // Copies width*height*4 bytes so tests can compare buffers later, and returns 1000 plus the
    // upload count, making the first upload handle 1001 and the second 1002.
    TextureUpload upload = [this](const std::string& name, int width, int height, const std::uint8_t* rgba) {
        EXPECT_EQ(width, height);
        uploads.push_back({name, width, std::vector<std::uint8_t>(rgba, rgba + width * height * 4)});
        return static_cast<TextureHandle>(1000 + uploads.size());
    };
    // The cache keeps handles across prepare calls within one test; gtest builds a new fixture,
    // and so an empty cache, for each test.
    TileTextureCache cache;
};

TEST_F(TileDrawing, GlyphKindsDrawTheSameNumberedGlyphAtTwoThirdsOfTheSize) {
    const TileDraw draw = prepare(TileIcon::Close, 30.0f, 2.0f, kTileLight);
    ASSERT_TRUE(std::holds_alternative<TileGlyphDraw>(draw));
    // Close is glyph number 2 at 19.8 points, 0.66 of the 30-point tile; the scale of 2 does not
    // enter, and no texture is uploaded.
    EXPECT_EQ(std::get<TileGlyphDraw>(draw).glyph_kind, 2);
    EXPECT_FLOAT_EQ(std::get<TileGlyphDraw>(draw).size_points, 19.8f);
    EXPECT_TRUE(uploads.empty());
}

TEST_F(TileDrawing, EachSymbolSizeVariantAndColourIsRenderedOnce) {
    const TileDraw light = prepare(TileIcon::AllDownloads, 32.0f, 1.0f, kTileLight);
    const TileDraw dark = prepare(TileIcon::AllDownloads, 32.0f, 1.0f, kTileDark);
    ASSERT_TRUE(std::holds_alternative<TileTextureDraw>(light));
    EXPECT_EQ(std::get<TileTextureDraw>(light).texture, 1001u);
    // 32 points at scale 1 is 32 pixels, so left = 100 - 16 = 84.
    EXPECT_FLOAT_EQ(std::get<TileTextureDraw>(light).left, 84.0f);
    EXPECT_FLOAT_EQ(std::get<TileTextureDraw>(light).size_points, 32.0f);
    EXPECT_EQ(std::get<TileTextureDraw>(dark).texture, 1002u);

    // Hits: the same tile again, any non-zero variant as dark, the same size reached at 200 %.
    EXPECT_EQ(std::get<TileTextureDraw>(prepare(TileIcon::AllDownloads, 32.0f, 1.0f, kTileLight)).texture, 1001u);
    // Variant 7 reuses the dark texture, so every non-zero variant shares the key of variant 1.
    EXPECT_EQ(std::get<TileTextureDraw>(prepare(TileIcon::AllDownloads, 32.0f, 1.0f, 7)).texture, 1002u);
    // 16 points at 200 % is also 32 pixels, so it shares the 32-pixel light texture.
    EXPECT_EQ(std::get<TileTextureDraw>(prepare(TileIcon::AllDownloads, 16.0f, 2.0f, kTileLight)).texture, 1001u);
    ASSERT_EQ(uploads.size(), 2u);
    // Names read tile-symbol-pixels-variant; the colour is not part of the name.
    EXPECT_EQ(uploads[0].name, "tile-0-32-0");
    EXPECT_EQ(uploads[1].name, "tile-0-32-1");
    EXPECT_EQ(uploads[0].pixels, 32);
    EXPECT_NE(uploads[0].rgba, uploads[1].rgba);

    // Misses: another colour, size or symbol.
    prepare(TileIcon::AllDownloads, 32.0f, 1.0f, kTileLight, TileColour{0xFF, 0x2D, 0x55, 255});
    prepare(TileIcon::AllDownloads, 33.0f, 1.0f, kTileLight);
    prepare(TileIcon::Queue, 32.0f, 1.0f, kTileLight);
    ASSERT_EQ(uploads.size(), 5u);
    // The pink tile is a new upload with the same name as the first, so the cache tells colours
    // apart even though the names do not.
    EXPECT_EQ(uploads[2].name, "tile-0-32-0");
    EXPECT_EQ(uploads[3].name, "tile-0-33-0");
    EXPECT_EQ(uploads[4].name, "tile-2-32-0");
}

TEST(TileRendering, RoundedSquareWithTheSymbolInTheShadedColour) {
    constexpr int kPixels = 64;
    for (const int variant : {kTileLight, kTileDark}) {
        // Ellipsis at 64 pixels gives a buffer of 64*64*4 = 16384 bytes.
        const auto rgba = render_tile(TileSymbol::Ellipsis, kPixels, variant, kBlue);
        ASSERT_EQ(rgba.size(), std::size_t{kPixels} * kPixels * 4);
        // Byte 3 is the alpha of the top-left pixel and the last byte that of the bottom-right
        // one; both lie outside the rounded corners.
        EXPECT_EQ(rgba[3], 0) << "the rounded corner leaves the top-left pixel clear";
        EXPECT_EQ(rgba[rgba.size() - 1], 0);

        // Halfway down the shading: light runs from the colour to 92 % of it, dark from 18 % of
        // the way to white down to the colour.
        const Pixel dot = tile_pixel(rgba, kPixels, 0.0, 0.0);
        // The centre (0, 0) maps to pixel (32, 32); a tolerance of 3 per channel absorbs rounding
        // in the gradient.
        const Pixel expected = variant == kTileLight ? Pixel{0, 117, 245, 255} : Pixel{22, 133, 255, 255};
        EXPECT_EQ(dot.a, 255);
        EXPECT_NEAR(dot.r, expected.r, 3);
        EXPECT_NEAR(dot.g, expected.g, 3);
        EXPECT_NEAR(dot.b, expected.b, 3);

        // (0.12, 0.2) maps to column 37, row 41, inside the square but off the symbol, so it shows
        // the light or dark background.
        const Pixel background = tile_pixel(rgba, kPixels, 0.12, 0.2);
        EXPECT_EQ(background.a, 255);
        if (variant == kTileLight) {
            EXPECT_GT(background.r, 225);
        } else {
            EXPECT_LT(background.r, 45);
        }
        // Premultiplied: no channel exceeds its alpha.
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            // Checked for every pixel, so any anti-aliased edge stored as straight colour with
            // partial alpha would fail here.
            ASSERT_LE(std::max({rgba[i], rgba[i + 1], rgba[i + 2]}), rgba[i + 3]) << i / 4;
        }
    }
}

TEST(TileRendering, WarningCutsItsExclamationMarkOutOfTheTriangle) {
    constexpr int kPixels = 128;
    const auto rgba = render_tile(TileSymbol::Warn, kPixels, kTileLight, kBlue);
    // At 128 pixels this is pixel (75, 78); the symbol colour shows there, and its red stays below
    // 10 because the blue has no red.
    const Pixel body = tile_pixel(rgba, kPixels, 0.12, 0.15);  // inside the triangle, beside the mark
    // Stem and dot sit on the vertical centre line, at b = -0.02 and b = 0.15, and must show the
    // light background through the cut.
    const Pixel stem = tile_pixel(rgba, kPixels, 0.0, -0.02);
    const Pixel point = tile_pixel(rgba, kPixels, 0.0, 0.15);
    EXPECT_LT(body.r, 10);
    EXPECT_GT(stem.r, 225) << "the stem shows the light background";
    EXPECT_GT(point.r, 225) << "the dot shows the light background";
}

}  // namespace
}  // namespace qvn
