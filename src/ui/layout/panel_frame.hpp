#pragma once
// Panels and dialogs laid out as rectangles: a borderless toolkit window over the rectangle,
// with the frame (shadow, fill, stroke, rounding) painted under its content.

#include <string_view>

#include "ui/painting/painter.hpp"
#include "ui/painting/soft_shadow.hpp"
#include "ui/theme.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

struct Margins {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

struct FrameStyle {
    Rgba fill;
    float stroke_width = 0.0f;
    Rgba stroke;
    ShadowSpec shadow;
    float corner_radius = 0.0f;
    Margins inner;
};

struct Rect {
    Vec2 min;
    Vec2 max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// The side panels' frame (left and details panels differ only in their inner margins).
FrameStyle side_panel_frame(const Palette& palette, Margins inner);
// The frame shared by the modal dialogs.
FrameStyle modal_frame(const Palette& palette);

// Paints the frame of `outer` (shadow, fill, stroke, rounding) into the current window. The toolkit
// clips a window to its own rectangle, inset by half its padding at the sides, which would square
// the corners and drop the side strokes and the whole shadow; the frame is painted under a clip
// rectangle that holds its shadow instead. Whatever is displayed above the window still covers it.
void paint_frame(Rect outer, const FrameStyle& style);

// Begins a window named `id` over `outer` whose content area is `outer` shrunk by the inner
// margins; paints the frame first. Always pair with end_panel.
void begin_panel(std::string_view id, Rect outer, const FrameStyle& style, bool scroll = false);
void end_panel();

// Displays the panel being drawn under every other window, so that the shadows of the panels
// beside it fall on it rather than under its fill.
void lay_panel_underneath();

// Vertical space of exactly `points` between the previous line's bottom and the next item's top
// (the style's item spacing, which the layout adds after every line, is taken back). Before the
// first item of an area, or after the cursor was placed by hand, the space is added as it is.
void vertical_space(float points);

// Items placed by hand at screen positions inside what the layout already holds (a switch on a
// card): on leaving, the layout cursor and its last line are back where they were, and the lowest
// point laid out is not raised to the cursor as the toolkit's own cursor setter would, so the
// next vertical_space still measures from the last line's bottom.
class HandPlacedItems {
public:
    HandPlacedItems();
    ~HandPlacedItems();
    HandPlacedItems(const HandPlacedItems&) = delete;
    HandPlacedItems& operator=(const HandPlacedItems&) = delete;

private:
    Vec2 cursor_;
    Vec2 prev_line_pos_;
    Vec2 prev_line_size_;
};

// A line of text placed at the layout cursor, cut with "…" to `max_width` when given.
Response text_item(FontRef font, Rgba color, std::string_view text, float max_width = -1.0f);
FontRef ui_font(const char* family, float size);

}  // namespace qvn
