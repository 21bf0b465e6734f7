/*
 * Builds the palettes the interface draws with. It starts from the light or the Graphite base
 * palette, lays a dark style's ten replacement colours over the dark base, and puts the chosen
 * accent on top. Stored settings numbers become enums with fallbacks. make_palette(bool) reads the
 * style and accent from the atomics the window frame writes, so code without settings gets the
 * same palette as the frame.
 */
#include "ui/theme.hpp"

#include <array>

namespace qvn {
namespace {

constexpr Palette kLight{
    .window_bg = rgb_hex(0xffffff),
    .surface = rgb_hex(0xf2f2f6),
    .separator = rgb_hex(0xe5e5ea),
    .text = rgb_hex(0x1d1d1f),
    .text_secondary = rgb_hex(0x6e6e73),
    .text_tertiary = rgb_hex(0xaeaeb2),
    .control_bg = rgb_hex(0xeeeef2),
    .faint_bg = rgb_hex(0xf5f5f7),
    .accent = rgb_hex(0x007aff),
    .card_bg = rgb_hex(0xffffff),
    .hover_bg = rgb_hex(0xf6f6f9),
    .sunken_bg = rgb_hex(0xf6f6f9),
    .success = rgb_hex(0x34c759),
    .danger = rgb_hex(0xff3b30),
    .warning = rgb_hex(0xff9500),
    .dark = false,
};

constexpr Palette kGraphite{
    .window_bg = rgb_hex(0x1e1e20),
    .surface = rgb_hex(0x28282b),
    .separator = rgb_hex(0x38383c),
    .text = rgb_hex(0xf5f5f7),
    .text_secondary = rgb_hex(0x98989d),
    .text_tertiary = rgb_hex(0x636366),
    .control_bg = rgb_hex(0x323236),
    .faint_bg = rgb_hex(0x2c2c2f),
    .accent = rgb_hex(0x0a84ff),
    .card_bg = rgb_hex(0x2c2c30),
    .hover_bg = rgb_hex(0x2c2c2f),
    .sunken_bg = rgb_hex(0x262629),
    .success = rgb_hex(0x30d158),
    .danger = rgb_hex(0xff453a),
    .warning = rgb_hex(0xff9f0a),
    .dark = true,
};

// The ten fields a dark style replaces.
struct StyleColors {
    std::uint32_t window_bg, surface, separator, text_secondary, text_tertiary, control_bg, faint_bg,
        card_bg, hover_bg, sunken_bg;
};

// Rows follow DarkStyle from Midnight to Plum. Graphite has no row because it is kGraphite itself.
// make_palette indexes these rows as style minus 1, so Midnight (1) reads row 0 and Plum (4) reads
// row 3.
constexpr std::array<StyleColors, 4> kDarkStyles{{
    {0x0d111c, 0x141928, 0x242b40, 0x8d96b0, 0x586078, 0x1e253a, 0x181e30, 0x181e30, 0x1c2338, 0x131827},
    {0x000000, 0x0c0c0e, 0x26262a, 0x8e8e93, 0x5c5c60, 0x1e1e22, 0x141417, 0x121215, 0x1a1a1d, 0x0c0c0e},
    {0x1e1a18, 0x282320, 0x3e3732, 0xa0968e, 0x69615a, 0x36302c, 0x2c2724, 0x2e2926, 0x302b28, 0x26211e},
    {0x1b1621, 0x251e2e, 0x3a3146, 0x9c94a8, 0x645d70, 0x30283c, 0x282132, 0x2a2335, 0x2e263a, 0x221c2a},
}};

struct AccentPair {
    std::uint32_t dark, light;
};

// Entries follow AccentColor order, so an enum value indexes its pair directly; each pair holds
// the dark-theme shade and then the light-theme shade.
constexpr std::array<AccentPair, 8> kAccents{{
    {0x0a84ff, 0x007aff},
    {0xbf5af2, 0xaf52de},
    {0xff375f, 0xff2d55},
    {0xff453a, 0xff3b30},
    {0xff9f0a, 0xff9500},
    {0x30d158, 0x34c759},
    {0x40c8e0, 0x30b0c7},
    {0x98989d, 0x6e6e73},
}};

}  // namespace

ThemeMode theme_mode_from_number(std::uint8_t number) {
    // The casts rely on enumerator values equalling the stored numbers: 2 gives Dark, and 3 or
    // more gives Automatic.
    return number <= 2 ? static_cast<ThemeMode>(number) : ThemeMode::Automatic;
}

DarkStyle dark_style_from_number(std::uint8_t number) {
    return number <= 4 ? static_cast<DarkStyle>(number) : DarkStyle::Graphite;
}

AccentColor accent_from_number(std::uint8_t number) {
    return number <= 7 ? static_cast<AccentColor>(number) : AccentColor::Blue;
}

Rgba accent_color(AccentColor accent, bool dark) {
    const AccentPair& pair = kAccents[static_cast<std::size_t>(accent)];
    return rgb_hex(dark ? pair.dark : pair.light);
}

Palette make_palette(bool dark, DarkStyle style, AccentColor accent) {
    Palette palette = dark ? kGraphite : kLight;
    // Light palettes ignore the style. Text, accent and the three status colours are never taken
    // from a style.
    if (dark && style != DarkStyle::Graphite) {
        const StyleColors& s = kDarkStyles[static_cast<std::size_t>(style) - 1];
        palette.window_bg = rgb_hex(s.window_bg);
        palette.surface = rgb_hex(s.surface);
        palette.separator = rgb_hex(s.separator);
        palette.text_secondary = rgb_hex(s.text_secondary);
        palette.text_tertiary = rgb_hex(s.text_tertiary);
        palette.control_bg = rgb_hex(s.control_bg);
        palette.faint_bg = rgb_hex(s.faint_bg);
        palette.card_bg = rgb_hex(s.card_bg);
        palette.hover_bg = rgb_hex(s.hover_bg);
        palette.sunken_bg = rgb_hex(s.sunken_bg);
    }
    // The accent always replaces the base palette's accent, Blue included.
    palette.accent = accent_color(accent, dark);
    palette.dark = dark;
    return palette;
}

Palette make_palette(bool dark) {
    // Each value is loaded on its own with relaxed order. An out-of-range number falls back
    // through the converters; for example, a stored accent of 9 gives Blue.
    return make_palette(dark, dark_style_from_number(active_dark_style.load(std::memory_order_relaxed)),
                        accent_from_number(active_accent.load(std::memory_order_relaxed)));
}

}  // namespace qvn
