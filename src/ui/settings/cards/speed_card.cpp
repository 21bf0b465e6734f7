/*
 * Draws the Speed card from settings.speed_limit_kib alone, where zero means no limit. The switch
 * row derives its state from that value each frame and rewrites the value when toggled. The
 * Maximum speed row shows the stored limit in a drag field and writes it back only while a limit
 * is on.
 */
#include "ui/settings/cards/speed_card.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ui/controls/drag_number.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

namespace {

// Switching the limit on always stores this value, whatever limit was stored before it was
// switched off.
constexpr std::uint64_t kLimitWhenSwitchedOn = 1024;
constexpr std::uint64_t kMinimumLimit = 16;
constexpr std::uint64_t kMaximumLimit = 10'000'000;
constexpr float kDragStep = 32.0f;
constexpr float kFieldPadding = 16.0f;
constexpr float kFieldMinWidth = 60.0f;

}  // namespace

void show_speed_card(const Palette& palette, Settings& settings, MainApp&) {
    // Derived each frame rather than stored; the second row reads it after the first row's switch
    // may have changed it.
    bool limited = settings.speed_limit_kib != 0;
    show_setting_row(palette, "Limit download speed", RowEnd::Hairline, [&](RowControls& controls) {
        if (add_row_switch(palette, controls, limited).changed) settings.speed_limit_kib = limited ? kLimitWhenSwitchedOn : 0;
    });
    show_setting_row(palette, "Maximum speed", RowEnd::LastInCard, [&](RowControls& controls) {
        // A stored limit below the minimum, such as 8, shows as 16, and it is stored only when the
        // field itself reports a change.
        std::uint64_t value = std::max(settings.speed_limit_kib, kMinimumLimit);
        if (!limited) value = kMinimumLimit;
        DragNumberSpec spec;
        spec.id = "maximum-speed";
        spec.minimum = kMinimumLimit;
        spec.maximum = kMaximumLimit;
        spec.speed = kDragStep;
        spec.shown = std::to_string(value) + " KB/s";
        spec.enabled = limited;
        // The field grows with its text, so it is wider for "10000000 KB/s", but it is never
        // narrower than 60 points.
        spec.width = std::max(ImGui::CalcTextSize(spec.shown.c_str()).x + kFieldPadding, kFieldMinWidth);
        const Response field =
            controls.add({spec.width, drag_number_height()}, [&] { return show_drag_number(value, spec); });
        // While the switch is off, the field is disabled and even a reported change is not stored,
        // so the limit stays 0.
        if (limited && field.changed) settings.speed_limit_kib = value;
    });
}

}  // namespace qvn
