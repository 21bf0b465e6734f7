#pragma once
// The small square tiles of the side panel and the speed card: a softly shaded rounded square
// with a symbol in the row's colour, rendered once per (symbol, pixel size, variant, colour)
// into premultiplied RGBA and kept as a texture. A few kinds have no tile and are drawn as the
// glyph of the same number instead.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "logo/texture_upload.hpp"

namespace qvn {

// Which icon a row shows. Kinds without a tile (Pause, Close, Folder, Retry, Search, Sun,
// Circle, Trash) share their number with the glyph drawn in their place.
enum class TileIcon : std::uint8_t {
    Pause = 0,
    Downloading = 1,
    Close = 2,
    Folder = 3,
    Retry = 4,
    AllDownloads = 5,
    Queue = 6,
    Unfinished = 7,
    Settings = 8,
    Search = 9,
    Sun = 10,
    Circle = 11,
    Trash = 12,
    History = 13,
    Video = 14,
    Music = 15,
    Documents = 16,
    Compressed = 17,
    Programs = 18,
    Images = 19,
    Other = 20,
    Wifi = 21,
    Phone = 22,
};

// The tile symbols, numbered as in texture names.
enum class TileSymbol : std::uint8_t {
    DownloadArrow = 0,
    PlayTriangle = 1,
    List = 2,
    Clock = 3,
    Warn = 4,
    Film = 5,
    Note = 6,
    Doc = 7,
    Archive = 8,
    FourSquares = 9,
    Photo = 10,
    Ellipsis = 11,
    Gear = 12,
    Wifi = 13,
    Phone = 14,
};

// 8-bit sRGB colour with straight alpha.
struct TileColour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const TileColour&) const = default;
};

// Tile variants: the light theme's and the dark theme's (callers pass the palette's dark flag).
inline constexpr int kTileLight = 0;
inline constexpr int kTileDark = 1;

// True for the kinds drawn as a raster tile.
bool is_raster_tile(TileIcon kind);
// The symbol a raster kind shows. Only meaningful when is_raster_tile(kind).
TileSymbol tile_symbol_for(TileIcon kind);

// Where a tile lands: its bitmap is `pixels` square (the size in points times pixels per
// point, rounded, kept within 16..256) and it is painted `size_points` wide with its top-left
// corner snapped to whole physical pixels.
struct TilePlacement {
    int pixels;
    float left, top;  // points
    float size_points;
};
TilePlacement place_tile(float centre_x, float centre_y, float size_points, float pixels_per_point);

// The tile of `symbol` rendered at pixels x pixels, premultiplied RGBA, rows from the top.
std::vector<std::uint8_t> render_tile(TileSymbol symbol, int pixels, int variant, TileColour colour);

// "tile-{symbol}-{pixels}-{variant}" with the variant as 0 (light) or 1 (dark).
std::string tile_texture_name(TileSymbol symbol, int pixels, int variant);

// One texture per (symbol, pixel size, variant, colour), kept as long as the cache (the GUI
// context's data store owns it).
class TileTextureCache {
public:
    TextureHandle texture(TileSymbol symbol, int pixels, int variant, TileColour colour, const TextureUpload& upload);

private:
    std::unordered_map<std::uint64_t, TextureHandle> textures_;
};

// What paint_tile_icon draws: a glyph centred on the requested point at 0.66 of the size, or
// the whole tile texture, untinted, over a rectangle.
struct TileGlyphDraw {
    int glyph_kind;  // the GlyphKind of the same number
    float size_points;
};
struct TileTextureDraw {
    TextureHandle texture;
    float left, top, size_points;
};
using TileDraw = std::variant<TileGlyphDraw, TileTextureDraw>;

// Decides how a tile icon is drawn, rendering and uploading its texture on a cache miss.
TileDraw prepare_tile_icon(TileTextureCache& cache, const TextureUpload& upload, float centre_x, float centre_y,
                           float size_points, float pixels_per_point, TileIcon kind, TileColour colour,
                           int variant);

}  // namespace qvn
