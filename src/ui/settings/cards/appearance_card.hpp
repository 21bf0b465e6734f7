#pragma once
// The Appearance card: theme, dark style, accent colour, text size and two switches.

#include <cstdint>
#include <optional>

#include "ui/theme.hpp"

namespace qvn {

// The six settings the card edits, by reference into the page's copy.
struct AppearanceFields {
    bool& vibrancy;
    std::uint8_t& theme;
    std::uint8_t& dark_style;
    std::uint8_t& accent;
    bool& reduce_motion;
    float& ui_scale;
};

void show_appearance_card(const Palette& palette, const AppearanceFields& fields);

// The text size shown for a zoom factor: Small, Default, Large or Largest (0..3) when the factor
// lies within 0.01 of its value, else Default.
std::uint8_t text_size_index(float ui_scale);
// The zoom factor a text size writes.
float text_size_scale(std::uint8_t index);

}  // namespace qvn
