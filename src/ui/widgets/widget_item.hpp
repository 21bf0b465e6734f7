#pragma once
// Placing a widget in the current window's layout and reading its interaction.

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/painting/painter.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn::detail {

enum class Sense { Hover, Click };

// Reserves `size` at the layout's cursor and registers it under `id`.
Response allocate(ImVec2 size, ImGuiID id, Sense sense);
// Registers an area already inside reserved space, without moving the cursor.
Response interact(const ImRect& rect, ImGuiID id, Sense sense);

inline Vec2 vec(ImVec2 v) { return {v.x, v.y}; }

// Draws with `font` at `size` through the toolkit's own text widgets until destroyed.
class ScopedFont {
public:
    explicit ScopedFont(FontRef font);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    ImFont* font_;
    float old_scale_;
};

// The visible part of a label: text after "##" only tells widgets with equal labels apart.
std::string_view shown_label(std::string_view label);

// The width of `text` laid out on one line.
float text_width(FontRef font, std::string_view text);
// Paints `text` centred on `center`.
void paint_centered_text(Painter& painter, FontRef font, Vec2 center, Rgba color, std::string_view text);

}  // namespace qvn::detail
