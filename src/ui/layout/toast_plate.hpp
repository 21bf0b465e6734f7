#pragma once
// The dark rounded plate that carries a window's transient message, above everything else.

#include <string_view>

#include "ui/fonts/font_set.hpp"
#include "ui/layout/panel_frame.hpp"

namespace qvn {

// The plate's top is 18 below the window's; its text wraps so that the plate keeps that distance
// from the side edges too, and a plate too wide to stay centred on its anchor slides left.
inline constexpr float kToastTop = 18.0f;
inline constexpr float kToastMarginX = 16.0f;
inline constexpr float kToastMarginY = 9.0f;

struct ToastLayout {
    Rect plate;
    float wrap_width = 0.0f;
};
ToastLayout toast_layout(Vec2 display, FontRef font, std::string_view text, float centre_x);

// The plate's fill; its text is white on it in either theme.
Rgba toast_plate_fill(bool dark);

// Paints `text` on the plate centred on `centre_x` and asks for a repaint so the plate goes when
// its time is up.
void paint_toast_plate(std::string_view text, const FontRef& font, float centre_x);

}  // namespace qvn
