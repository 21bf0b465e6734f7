#pragma once
// The dark rounded plate that carries a window's transient message, above everything else.

#include <string>

#include "ui/fonts/font_set.hpp"

namespace qvn {

// Paints `text` (wrapped to the window's width less 80) on the plate, centred on `centre_x`,
// 18 pixels below the window's top, and asks for a repaint so the plate goes when its time is up.
void paint_toast_plate(const std::string& text, const FontRef& font, float centre_x);

}  // namespace qvn
