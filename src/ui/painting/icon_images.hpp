#pragma once
// The program's bitmap icons placed in the current window: the app icon and the tile icons,
// rendered once per size and theme into the context's textures.

#include <cstdint>

#include "ui/painting/painter.hpp"
#include "ui/tiles/tile_icons.hpp"

struct ImDrawList;

namespace qvn {

// The logo of the current theme filling the square min..max.
void paint_app_icon(ImDrawList* list, Vec2 min, Vec2 max, bool dark);

// A tile icon centred on `center`, `size` points wide, in `color`.
void paint_tile_icon(ImDrawList* list, Vec2 center, float size, TileIcon kind, Rgba color, bool dark);

}  // namespace qvn
