#pragma once
// Text laid out over as many lines as it needs in the current area.

#include <string_view>

#include "ui/fonts/font_set.hpp"
#include "ui/theme.hpp"

namespace qvn {

// Text in a font family and size, wrapping at `wrap_x` (window-local; 0: the area's right edge).
void wrapped_text(std::string_view text, std::string_view family, float size, Rgba color, float wrap_x = 0.0f);
// The body text's size and family ("the default size").
float body_text_size();
std::string_view body_text_family();
// The body text's font at its size.
FontRef body_font();
// A text at the body size over as many lines as it needs in the available width; each line
// centred when `centred`.
void body_text(std::string_view text, Rgba color, bool centred = false);

}  // namespace qvn
