#pragma once
// The program's own painted controls. Each runs on the window thread during a frame, takes its
// place in the current window's layout and reports interaction in a Response.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui/fonts/font_set.hpp"
#include "ui/painting/glyphs.hpp"
#include "ui/painting/painter.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct Response {
    bool clicked = false;  // primary click or keyboard activation
    bool hovered = false;
    bool pressed = false;  // primary button held down on it
    bool changed = false;
    Vec2 min;
    Vec2 max;

    Vec2 size() const { return max - min; }
};

enum class ButtonKind : std::uint8_t { Primary = 0, Secondary = 1, DangerText = 2, Danger = 3 };

struct SegmentItem {
    std::uint8_t value = 0;
    std::string label;
};

// What a modal dialog reports about its frame, for deciding whether it closes.
struct ModalResponse {
    bool backdrop_clicked = false;
    bool close_requested = false;  // the dialog asked to close itself
    bool topmost = false;          // no other modal dialog is above it
    bool popup_open = false;       // one of its popup lists is open over it
};

// A single line of text cut to a width, ready to paint.
struct SingleLineText {
    std::string text;
    FontRef font;
    Rgba color;
    Vec2 size;

    void paint(Painter& painter, Vec2 top_left) const;
};

bool show_segmented_control(const Palette& palette, std::uint8_t& selected, std::span<const SegmentItem> items);
inline constexpr float kActionButtonHeight = 36.0f;
// As wide as the layout's available width and `height` high.
Response show_action_button(const Palette& palette, std::string_view label, ButtonKind kind,
                            float height = kActionButtonHeight);
Response show_pill_button(const Palette& palette, std::string_view label, bool primary, float height);
Response show_toggle_switch(Rgba on_color, bool dark, bool& on);
// The same keyed by a name on the ID stack, for a flag that is a local copy (whose address may
// differ from frame to frame).
Response show_toggle_switch(Rgba on_color, bool dark, bool& on, std::string_view id_name);
inline constexpr Vec2 kToggleSwitchSize{40.0f, 24.0f};
void show_dialog_icon(bool dark, Rgba tile_color, GlyphKind glyph);
bool clicked_or_escape(const ModalResponse& modal);
Response add_text_label(const Palette& palette, std::string_view text);
SingleLineText layout_single_line(std::string_view text, FontRef font, Rgba color, float max_width);
void paint_activity_chevrons(Painter& painter, float left, float center_y, Rgba color);

// The pure parts of the widgets above, shared with their tests.
struct ButtonColors {
    Rgba fill;
    Rgba label;
};
// An action button's colours with the hover tint at `hover` (0..1).
ButtonColors action_button_colors(const Palette& palette, ButtonKind kind, float hover);
float pill_button_font_size(bool primary, float height);
float pill_button_width(float label_width, float height);
// The size show_pill_button takes, for laying it out before it is drawn.
Vec2 pill_button_size(std::string_view label, bool primary, float height);
// The size show_segmented_control takes with these items.
Vec2 segmented_control_size(std::span<const SegmentItem> items);
Rgba pill_button_fill(const Palette& palette, bool primary, bool hovered, bool pressed);
Rgba toggle_track_color(Rgba on_color, bool dark, float t);
float toggle_knob_x(float left, float right, float t);
Rgba segmented_track_color(bool dark);

struct Chevron {
    float shift = 0.0f;     // horizontal shift d
    std::uint8_t alpha = 0;
};
// Chevron i (0..2) of the activity badge at input time `time` seconds.
Chevron activity_chevron(double time, int i);

// The action button's hover transition in seconds (0 with reduced motion).
double action_button_hover_time();

}  // namespace qvn
