#pragma once
// Small layout pieces shared by the dialog and popup bodies.

#include <string>
#include <string_view>

#include "ui/fonts/font_set.hpp"
#include "ui/theme.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

// Vertical space of exactly `points` between the previous item and the next one.
void vertical_space(float points);

// One line centred in the available width, cut with "…" when wider.
Response centered_text(FontRef font, Rgba color, std::string_view text);

// A one-line text field as wide as `width` on the control background; true when it changed.
bool text_field(const char* id, std::string& text, const char* hint, float width, const Palette& palette);

// The width show_pill_button takes for `label`.
float pill_width(std::string_view label, bool primary, float height);

}  // namespace qvn
