#pragma once
// The toolkit's look for both base themes, built from the palette tables and the choices in
// effect. Both styles are always prepared; the window installs the one of the theme in effect.

#include <array>
#include <cstdint>
#include <string>

#include "imgui.h"
#include "ui/fonts/fonts.hpp"
#include "ui/theme.hpp"

namespace qvn {

enum class TextStyle : std::uint8_t { Heading = 0, Body = 1, Button = 2, Small = 3, Monospace = 4 };

struct TextStyleFont {
    std::string family;
    float size = 0.0f;  // points per em
};

struct Visuals {
    ImGuiStyle light;
    ImGuiStyle dark;
    std::array<TextStyleFont, 5> text_styles;

    const TextStyleFont& text_style(TextStyle style) const { return text_styles[static_cast<std::size_t>(style)]; }
};

// The duration of the toolkit-wide transitions (toggle switches), in seconds.
inline constexpr double kStyleAnimationTime = 1.0 / 12.0;

// The fills of a control: inactive, hovered (6% toward the text colour) and pressed (12%).
struct ControlFills {
    Rgba inactive;
    Rgba hovered;
    Rgba pressed;
};
ControlFills control_fills(const Palette& palette);

// Rewrites both styles (light first, then dark) for the dark style and accent in effect.
void apply_visuals(Visuals& visuals);
// The same for explicit choices.
void apply_visuals(Visuals& visuals, DarkStyle style, AccentColor accent);

}  // namespace qvn
