/*
 * Draws the Appearance card and maps the stored zoom factor to and from the four text-size
 * choices. Segmented rows, swatches and switches edit the caller's settings directly through the
 * references in AppearanceFields. Text size works differently: the factor becomes a local index,
 * the segmented control edits that index, and a factor is written back only on a change.
 */
#include "ui/settings/cards/appearance_card.hpp"

#include <array>
#include <cmath>

#include "imgui.h"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

namespace {

// Index i of this table is text size i, and Default (1.0) is index 1.
constexpr std::array<float, 4> kTextSizeScales{0.9f, 1.0f, 1.15f, 1.3f};
constexpr std::uint8_t kDefaultTextSize = 1;
constexpr float kSwatchSize = 26.0f;
// The AccentColor value indexes this table, and each name also seeds its swatch's widget ID.
constexpr std::array<const char*, 8> kAccentNames{"Blue", "Purple", "Pink", "Red", "Orange", "Green", "Teal", "Graphite"};

const SegmentItem kThemes[] = {{0, "Automatic"}, {1, "Light"}, {2, "Dark"}};
const SegmentItem kDarkStyles[] = {{0, "Graphite"}, {1, "Midnight"}, {2, "OLED"}, {3, "Mocha"}, {4, "Plum"}};
const SegmentItem kTextSizes[] = {{0, "Small"}, {1, "Default"}, {2, "Large"}, {3, "Largest"}};

void segmented_row(const Palette& palette, const char* label, RowEnd end, std::uint8_t& value,
                   std::span<const SegmentItem> items) {
    show_setting_row(palette, label, end, [&](RowControls& controls) {
        controls.add(segmented_control_size(items), [&] { return show_segmented_control(palette, value, items); });
    });
}

void switch_row(const Palette& palette, const char* label, RowEnd end, bool& on) {
    show_setting_row(palette, label, end, [&](RowControls& controls) {
        add_row_switch(palette, controls, on);
    });
}

// Draws one clickable swatch. A ring wider than the dot marks the current accent, and a click
// writes this swatch's value into accent.
void accent_swatch(const Palette& palette, std::uint8_t value, std::uint8_t& accent) {
    const Rgba color = accent_color(static_cast<AccentColor>(value), palette.dark);
    const Response response = detail::allocate(ImVec2(kSwatchSize, kSwatchSize), ImGui::GetID(kAccentNames[value]),
                                               detail::Sense::Click);
    const Vec2 center = (response.min + response.max) * 0.5f;
    DrawListPainter painter = window_painter();
    painter.fill_circle(center, 9.5f, color);
    if (accent == value) painter.stroke_circle(center, 12.0f, 2.0f, color);
    if (response.hovered) ImGui::SetTooltip("%s", kAccentNames[value]);
    if (response.clicked) accent = value;
}

void accent_row(const Palette& palette, std::uint8_t& accent) {
    show_setting_row(palette, "Accent color", RowEnd::Hairline, [&](RowControls& controls) {
        // Laid from the right, Graphite first, so that they read Blue to Graphite.
        for (std::size_t i = kAccentNames.size(); i-- > 0;) {
            controls.add({kSwatchSize, kSwatchSize}, [&] { accent_swatch(palette, static_cast<std::uint8_t>(i), accent); });
        }
    });
}

}  // namespace

std::uint8_t text_size_index(float ui_scale) {
    for (std::size_t i = 0; i < kTextSizeScales.size(); ++i) {
        // The 0.01 tolerance absorbs float drift in a saved factor: 1.149 gives Large (2), while
        // 1.2 matches nothing and gives Default.
        if (std::abs(ui_scale - kTextSizeScales[i]) <= 0.01f) return static_cast<std::uint8_t>(i);
    }
    return kDefaultTextSize;
}

float text_size_scale(std::uint8_t index) {
    // An out-of-range index falls back to Default's 1.0 instead of reading past the table, so 7
    // gives 1.0.
    return index < kTextSizeScales.size() ? kTextSizeScales[index] : kTextSizeScales[kDefaultTextSize];
}

void show_appearance_card(const Palette& palette, const AppearanceFields& fields) {
    segmented_row(palette, "Appearance", RowEnd::Hairline, fields.theme, kThemes);
    segmented_row(palette, "Dark style", RowEnd::Hairline, fields.dark_style, kDarkStyles);
    accent_row(palette, fields.accent);
    switch_row(palette, "Reduce toolbar animations", RowEnd::Hairline, fields.reduce_motion);
    std::uint8_t text_size = text_size_index(fields.ui_scale);
    show_setting_row(palette, "Text size", RowEnd::Hairline, [&](RowControls& controls) {
        const bool changed = controls.add(segmented_control_size(kTextSizes),
                                          [&] { return show_segmented_control(palette, text_size, kTextSizes); });
        // Only a change writes back, so opening the card never rounds an unlisted factor such as
        // 1.2 to 1.0.
        if (changed) fields.ui_scale = text_size_scale(text_size);
    });
    switch_row(palette, "Translucent sidebar (macOS, restart to apply)", RowEnd::LastInCard, fields.vibrancy);
}

}  // namespace qvn
