#pragma once
// The two base themes, the dark styles and the accent colours, and the palette that the own
// widgets and panels draw with.

#include <atomic>
#include <cstdint>

#include "ui/painting/color.hpp"

namespace qvn {

enum class ThemeMode : std::uint8_t { Automatic = 0, Light = 1, Dark = 2 };
enum class DarkStyle : std::uint8_t { Graphite = 0, Midnight = 1, OLED = 2, Mocha = 3, Plum = 4 };
enum class AccentColor : std::uint8_t {
    Blue = 0,
    Purple = 1,
    Pink = 2,
    Red = 3,
    Orange = 4,
    Green = 5,
    Teal = 6,
    Graphite = 7,
};

// Stored numbers outside the known range fall back (and are never rewritten): any unknown theme
// follows the system, a dark style to Graphite, an accent to Blue.
ThemeMode theme_mode_from_number(std::uint8_t number);
DarkStyle dark_style_from_number(std::uint8_t number);
AccentColor accent_from_number(std::uint8_t number);

struct Palette {
    Rgba window_bg;
    Rgba surface;
    Rgba separator;
    Rgba text;
    Rgba text_secondary;
    Rgba text_tertiary;
    Rgba control_bg;
    Rgba faint_bg;
    Rgba accent;
    Rgba card_bg;
    Rgba hover_bg;
    Rgba sunken_bg;
    Rgba success;
    Rgba danger;
    Rgba warning;
    bool dark = false;

    bool operator==(const Palette&) const = default;
};

// The user's choices handed from the main window frame to code without access to Settings.
// Written by the window thread only; 0 (Graphite, Blue, full motion) until the frame writes them.
inline std::atomic<std::uint8_t> active_dark_style{0};
inline std::atomic<std::uint8_t> active_accent{0};
inline std::atomic<std::uint8_t> reduce_motion_enabled{0};

Rgba accent_color(AccentColor accent, bool dark);

// The palette of a base theme for explicit choices, and for the choices in effect.
Palette make_palette(bool dark, DarkStyle style, AccentColor accent);
Palette make_palette(bool dark);

}  // namespace qvn
