/*
 * Checks the palette and ImGui style builders against fixed colour tables: each dark style swaps
 * ten background and grey-text fields while text, accent and status colours stay put, the light
 * palette ignores the style, and the accent alone follows the accent choice. Stored numbers are
 * turned back into theme, style and accent choices, with fallbacks for unknown values. The same
 * fallbacks apply when make_palette and apply_visuals read the process-wide active_dark_style and
 * active_accent. Tests that set those globals rely on the fixture's TearDown to put them back to
 * zero.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "ui/theme.hpp"
#include "ui/visuals.hpp"

namespace qvn {
namespace {

// Resets the process-wide choices so that tests never see each other's values.
class ThemeTest : public ::testing::Test {
protected:
    // Runs after every TEST_F here, so a test that sets the globals and then fails an assertion
    // still leaves zeros for the next one.
    void TearDown() override {
        active_dark_style = 0;
        active_accent = 0;
        reduce_motion_enabled = 0;
    }
};

// One row per dark style: the ten fields that style is expected to set, in the order they are
// compared below.
struct StyleCase {
    DarkStyle style;
    std::uint32_t window_bg, surface, separator, text_secondary, text_tertiary, control_bg, faint_bg, card_bg,
        hover_bg, sunken_bg;
};

TEST_F(ThemeTest, DarkStylesReplaceTheirTenFieldsAndKeepTheRest) {
    const StyleCase cases[] = {
        {DarkStyle::Graphite, 0x1e1e20, 0x28282b, 0x38383c, 0x98989d, 0x636366, 0x323236, 0x2c2c2f, 0x2c2c30, 0x2c2c2f, 0x262629},
        {DarkStyle::Midnight, 0x0d111c, 0x141928, 0x242b40, 0x8d96b0, 0x586078, 0x1e253a, 0x181e30, 0x181e30, 0x1c2338, 0x131827},
        {DarkStyle::OLED, 0x000000, 0x0c0c0e, 0x26262a, 0x8e8e93, 0x5c5c60, 0x1e1e22, 0x141417, 0x121215, 0x1a1a1d, 0x0c0c0e},
        {DarkStyle::Mocha, 0x1e1a18, 0x282320, 0x3e3732, 0xa0968e, 0x69615a, 0x36302c, 0x2c2724, 0x2e2926, 0x302b28, 0x26211e},
        {DarkStyle::Plum, 0x1b1621, 0x251e2e, 0x3a3146, 0x9c94a8, 0x645d70, 0x30283c, 0x282132, 0x2a2335, 0x2e263a, 0x221c2a},
    };
    // Blue is used for every row, so the fixed accent checked below also shows that the dark style
    // does not move the accent.
    for (const StyleCase& c : cases) {
        // Tags any failure with the style's number, as all five rows would otherwise report the
        // same lines.
        SCOPED_TRACE(static_cast<int>(c.style));
        const Palette p = make_palette(true, c.style, AccentColor::Blue);
        EXPECT_EQ(p.window_bg, rgb_hex(c.window_bg));
        EXPECT_EQ(p.surface, rgb_hex(c.surface));
        EXPECT_EQ(p.separator, rgb_hex(c.separator));
        EXPECT_EQ(p.text_secondary, rgb_hex(c.text_secondary));
        EXPECT_EQ(p.text_tertiary, rgb_hex(c.text_tertiary));
        EXPECT_EQ(p.control_bg, rgb_hex(c.control_bg));
        EXPECT_EQ(p.faint_bg, rgb_hex(c.faint_bg));
        EXPECT_EQ(p.card_bg, rgb_hex(c.card_bg));
        EXPECT_EQ(p.hover_bg, rgb_hex(c.hover_bg));
        EXPECT_EQ(p.sunken_bg, rgb_hex(c.sunken_bg));
        // These five checks are the same for every row: text, accent and the three status colours
        // are shared by all dark styles.
        EXPECT_EQ(p.text, rgb_hex(0xf5f5f7));
        EXPECT_EQ(p.accent, rgb_hex(0x0a84ff));
        EXPECT_EQ(p.success, rgb_hex(0x30d158));
        EXPECT_EQ(p.danger, rgb_hex(0xff453a));
        EXPECT_EQ(p.warning, rgb_hex(0xff9f0a));
        EXPECT_TRUE(p.dark);
    }
}

TEST_F(ThemeTest, LightPaletteIgnoresTheDarkStyle) {
    // Built in Palette's field order with the dark flag false last; comparing whole palettes with
    // EXPECT_EQ needs Palette's operator==, so any field that varied by style would fail.
    const Palette expected{rgb_hex(0xffffff), rgb_hex(0xf2f2f6), rgb_hex(0xe5e5ea), rgb_hex(0x1d1d1f),
                           rgb_hex(0x6e6e73), rgb_hex(0xaeaeb2), rgb_hex(0xeeeef2), rgb_hex(0xf5f5f7),
                           rgb_hex(0x007aff), rgb_hex(0xffffff), rgb_hex(0xf6f6f9), rgb_hex(0xf6f6f9),
                           rgb_hex(0x34c759), rgb_hex(0xff3b30), rgb_hex(0xff9500), false};
    // Covers style numbers 0 to 4, the five styles in the dark table above.
    for (std::uint8_t style = 0; style <= 4; ++style) {
        EXPECT_EQ(make_palette(false, static_cast<DarkStyle>(style), AccentColor::Blue), expected) << int(style);
    }
}

TEST_F(ThemeTest, AccentsInBothThemes) {
    const struct {
        AccentColor accent;
        std::uint32_t dark, light;
    } cases[] = {
        {AccentColor::Blue, 0x0a84ff, 0x007aff},   {AccentColor::Purple, 0xbf5af2, 0xaf52de},
        {AccentColor::Pink, 0xff375f, 0xff2d55},   {AccentColor::Red, 0xff453a, 0xff3b30},
        {AccentColor::Orange, 0xff9f0a, 0xff9500}, {AccentColor::Green, 0x30d158, 0x34c759},
        {AccentColor::Teal, 0x40c8e0, 0x30b0c7},   {AccentColor::Graphite, 0x98989d, 0x6e6e73},
    };
    for (const auto& c : cases) {
        // Mocha is used for both themes so only the dark flag differs; each colour has separate
        // dark and light accents, e.g. Blue gives 0x0a84ff dark and 0x007aff light.
        EXPECT_EQ(make_palette(true, DarkStyle::Mocha, c.accent).accent, rgb_hex(c.dark));
        EXPECT_EQ(make_palette(false, DarkStyle::Mocha, c.accent).accent, rgb_hex(c.light));
    }
}

TEST_F(ThemeTest, StoredNumbersFallBackWhenUnknown) {
    const struct {
        std::uint8_t number;
        ThemeMode theme;
        DarkStyle style;
        AccentColor accent;
    } cases[] = {
        {0, ThemeMode::Automatic, DarkStyle::Graphite, AccentColor::Blue},
        {2, ThemeMode::Dark, DarkStyle::OLED, AccentColor::Pink},
        {3, ThemeMode::Automatic, DarkStyle::Mocha, AccentColor::Red},
        {4, ThemeMode::Automatic, DarkStyle::Plum, AccentColor::Orange},
        {7, ThemeMode::Automatic, DarkStyle::Graphite, AccentColor::Graphite},
        {9, ThemeMode::Automatic, DarkStyle::Graphite, AccentColor::Blue},
        {255, ThemeMode::Automatic, DarkStyle::Graphite, AccentColor::Blue},
    };
    // Each number goes through all three converters: 2 gives Dark, OLED and Pink, 3 already falls
    // back to Automatic, 7 is still a valid accent but falls back as a style, and 9 and 255 fall
    // back in all three.
    for (const auto& c : cases) {
        EXPECT_EQ(theme_mode_from_number(c.number), c.theme) << int(c.number);
        EXPECT_EQ(dark_style_from_number(c.number), c.style) << int(c.number);
        EXPECT_EQ(accent_from_number(c.number), c.accent) << int(c.number);
    }
}

// The one-argument make_palette reads the globals; 7 and 9 name no style or accent, so it must
// match Graphite with Blue.
TEST_F(ThemeTest, PaletteFollowsTheActiveChoicesWithFallbacks) {
    active_dark_style = 7;
    active_accent = 9;
    EXPECT_EQ(make_palette(true), make_palette(true, DarkStyle::Graphite, AccentColor::Blue));
    active_dark_style = 2;
    active_accent = 5;
    EXPECT_EQ(make_palette(true), make_palette(true, DarkStyle::OLED, AccentColor::Green));
    // Index 5 is Green, and the light palette takes it too: 0x34c759 is Green's light accent in
    // the accent table.
    EXPECT_EQ(make_palette(false).accent, rgb_hex(0x34c759));
}

TEST_F(ThemeTest, ControlFillsMoveTowardTheTextColour) {
    // The inactive fill equals OLED's control_bg; hovered and pressed are each a further step
    // toward the text colour.
    const ControlFills oled = control_fills(make_palette(true, DarkStyle::OLED, AccentColor::Blue));
    EXPECT_EQ(oled.inactive, rgb_hex(0x1e1e22));
    EXPECT_EQ(oled.hovered, rgb_hex(0x2a2a2e));
    EXPECT_EQ(oled.pressed, rgb_hex(0x37373b));
}

// Goes through to_draw_color and back to floats so the expected value carries the same rounding as
// the colours stored in ImGuiStyle.
ImVec4 vec(Rgba c) { return ImGui::ColorConvertU32ToFloat4(to_draw_color(c)); }

// Compares all four channels, alpha included, within EXPECT_FLOAT_EQ's small tolerance.
void expect_color(const ImVec4& actual, Rgba expected) {
    const ImVec4 e = vec(expected);
    EXPECT_FLOAT_EQ(actual.x, e.x);
    EXPECT_FLOAT_EQ(actual.y, e.y);
    EXPECT_FLOAT_EQ(actual.z, e.z);
    EXPECT_FLOAT_EQ(actual.w, e.w);
}

TEST_F(ThemeTest, VisualsBuildBothStylesFromTheActiveChoices) {
    // 1 selects Midnight and Purple: the dark window background is Midnight's row and the header
    // is Purple's dark accent.
    active_dark_style = 1;
    active_accent = 1;
    Visuals visuals;
    apply_visuals(visuals);
    expect_color(visuals.dark.Colors[ImGuiCol_WindowBg], rgb_hex(0x0d111c));
    expect_color(visuals.dark.Colors[ImGuiCol_Text], rgb_hex(0xf5f5f7));
    expect_color(visuals.dark.Colors[ImGuiCol_FrameBg], rgb_hex(0x1e253a));
    expect_color(visuals.dark.Colors[ImGuiCol_Header], rgb_hex(0xbf5af2));
    expect_color(visuals.light.Colors[ImGuiCol_WindowBg], rgb_hex(0xffffff));
    expect_color(visuals.light.Colors[ImGuiCol_TextSelectedBg], rgb_hex(0xaf52de));
    // Spacing and rounding do not depend on the theme, so both styles must carry the same values.
    for (const ImGuiStyle* style : {&visuals.light, &visuals.dark}) {
        EXPECT_EQ(style->ItemSpacing.x, 8.0f);
        EXPECT_EQ(style->ItemSpacing.y, 6.0f);
        EXPECT_EQ(style->FramePadding.x, 12.0f);
        EXPECT_EQ(style->FramePadding.y, 5.0f);
        EXPECT_EQ(style->FrameRounding, 7.0f);
        EXPECT_EQ(style->WindowRounding, 14.0f);
        EXPECT_EQ(style->PopupRounding, 10.0f);
    }
    EXPECT_EQ(visuals.text_style(TextStyle::Heading).family, kDisplayFamily);
    EXPECT_EQ(visuals.text_style(TextStyle::Heading).size, 22.0f);
    EXPECT_EQ(visuals.text_style(TextStyle::Small).size, 11.5f);
    EXPECT_EQ(visuals.text_style(TextStyle::Monospace).family, kMonospaceFamily);

    // Only the accent changes: selections recolour, backgrounds stay.
    active_accent = 5;
    // A fresh Visuals built after only the accent changed; the first one is kept for the
    // comparison below.
    Visuals recoloured;
    apply_visuals(recoloured);
    expect_color(recoloured.dark.Colors[ImGuiCol_Header], rgb_hex(0x30d158));
    expect_color(recoloured.dark.Colors[ImGuiCol_WindowBg], rgb_hex(0x0d111c));
    const ImVec4 before = visuals.dark.Colors[ImGuiCol_FrameBgHovered];
    const ImVec4 after = recoloured.dark.Colors[ImGuiCol_FrameBgHovered];
    // Alpha is left out of the comparison; the red, green and blue of the hovered frame fill must
    // not change with the accent.
    EXPECT_EQ(std::tie(before.x, before.y, before.z), std::tie(after.x, after.y, after.z));
}

}  // namespace
}  // namespace qvn
