/*
 * Places bitmap icons in a draw list through the shared UI services. It works out the pixel size
 * from the point size and pixels-per-point, and asks an icon cache for a texture, passing the
 * texture store's upload function for it to use. It then adds the texture as an image.
 */
#include "ui/painting/icon_images.hpp"

#include <variant>

#include "imgui.h"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/glyphs.hpp"
#include "ui/ui_services.hpp"

namespace qvn {

void paint_app_icon(ImDrawList* list, Vec2 min, Vec2 max, bool dark) {
    UiServices& services = ui_services();
    const int pixels = app_icon_pixel_size(max.x - min.x, services.pixels_per_point);
    const TextureHandle texture = services.app_icons.texture(dark, pixels, services.textures.upload_function());
    // A handle of 0 means no texture was available, so nothing is drawn.
    if (texture == 0) return;
    list->AddImage(reinterpret_cast<ImTextureID>(texture), ImVec2(min.x, min.y), ImVec2(max.x, max.y));
}

void paint_tile_icon(ImDrawList* list, Vec2 center, float size, TileIcon kind, Rgba color, bool dark) {
    UiServices& services = ui_services();
    const TileDraw draw = prepare_tile_icon(services.tiles, services.textures.upload_function(), center.x, center.y,
                                            size, services.pixels_per_point, kind,
                                            TileColour{color.r, color.g, color.b, color.a},
                                            dark ? kTileDark : kTileLight);
    // When the tile cache answers with a glyph instead of a texture, the icon is painted as a
    // vector glyph at the returned size in the same colour.
    if (const auto* glyph = std::get_if<TileGlyphDraw>(&draw)) {
        DrawListPainter painter(list);
        paint_glyph(painter, center, glyph->size_points, static_cast<GlyphKind>(glyph->glyph_kind), color);
        return;
    }
    // Otherwise the texture is placed as a square of size_points from the returned top-left
    // corner.
    const auto& tile = std::get<TileTextureDraw>(draw);
    list->AddImage(reinterpret_cast<ImTextureID>(tile.texture), ImVec2(tile.left, tile.top),
                   ImVec2(tile.left + tile.size_points, tile.top + tile.size_points));
}

}  // namespace qvn
