#pragma once
// The fifteen tile symbols, drawn in white with the tile painter routines.

#include "ui/tiles/tile_icons.hpp"
#include "ui/tiles/tile_painter.hpp"

namespace qvn::tiles {

void draw_tile_symbol(TilePainter& painter, TileSymbol symbol);

}  // namespace qvn::tiles
