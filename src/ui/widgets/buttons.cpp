/*
 * Paints two kinds of button: full-width action buttons with a fading hover tint, and pill buttons
 * sized to their label. Each reserves space and reads input through detail::allocate, then paints
 * on the window painter. The colour and size helpers are separate functions, so their rules can be
 * checked without a frame. Hover fading goes through the shared animation store, keyed by the
 * button's ID.
 */
#include <cmath>

#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

double action_button_hover_time() {
    // A zero duration makes animate_bool jump, so the hover tint changes at once when reduce
    // motion is on.
    return reduce_motion_enabled.load(std::memory_order_relaxed) != 0 ? 0.0 : 0.12;
}

ButtonColors action_button_colors(const Palette& palette, ButtonKind kind, float hover) {
    ButtonColors colors;
    switch (kind) {
        case ButtonKind::Primary:
            colors = {palette.accent, kWhite};
            break;
        case ButtonKind::Secondary:
            colors = {palette.control_bg, palette.text};
            break;
        case ButtonKind::DangerText:
            colors = {palette.control_bg, palette.danger};
            break;
        case ButtonKind::Danger:
            colors = {palette.danger, kWhite};
            break;
    }
    // At full hover the fill is mixed 8% toward white in the dark theme and toward black in the
    // light one.
    colors.fill = mix_toward(colors.fill, palette.dark ? kWhite : kBlack, hover * 0.08f);
    return colors;
}

Response show_action_button(const Palette& palette, std::string_view label, ButtonKind kind, float height) {
    UiServices& services = ui_services();
    // The ID comes from the whole label, while only detail::shown_label is painted.
    const ImGuiID id = ImGui::GetID(label.data(), label.data() + label.size());
    // Takes the full width left in the region.
    Response response = detail::allocate(ImVec2(ImGui::GetContentRegionAvail().x, height), id, detail::Sense::Click);
    // The button's ID doubles as the animation key.
    const float hover = services.animations.animate_bool(id, response.hovered, action_button_hover_time(), ImGui::GetTime());
    const ButtonColors colors = action_button_colors(palette, kind, hover);

    Vec2 min = response.min;
    Vec2 max = response.max;
    if (response.pressed) {
        // While pressed, the button is drawn 1 point smaller on each side.
        min = min + Vec2{1.0f, 1.0f};
        max = max - Vec2{1.0f, 1.0f};
    }
    DrawListPainter painter = window_painter();
    painter.fill_rect(min, max, 10.0f, colors.fill);
    detail::paint_centered_text(painter, services.fonts.get(kBoldFamily, 13.5f), (min + max) * 0.5f, colors.label,
                                detail::shown_label(label));
    return response;
}

// Only primary labels grow with the height: height 38 gives 13 + 10 × 0.1 = 14.
float pill_button_font_size(bool primary, float height) { return primary ? 13.0f + (height - 28.0f) * 0.1f : 13.0f; }

// At height 28 the label gets 26 points of padding; each extra point of height adds a point of
// width.
float pill_button_width(float label_width, float height) { return label_width + 26.0f + (height - 28.0f); }

Rgba pill_button_fill(const Palette& palette, bool primary, bool hovered, bool pressed) {
    const Rgba fill = primary ? palette.accent : palette.control_bg;
    // Pressed is checked before hovered, so a pressed button always darkens by 15%, even in the
    // dark theme.
    if (pressed) return mix_toward(fill, kBlack, 0.15f);
    if (hovered) return mix_toward(fill, palette.dark ? kWhite : kBlack, 0.07f);
    return fill;
}

namespace {

FontRef pill_button_font(bool primary, float height) {
    return ui_services().fonts.get(primary ? kBoldFamily : kProportionalFamily, pill_button_font_size(primary, height));
}

}  // namespace

Vec2 pill_button_size(std::string_view label, bool primary, float height) {
    // Measures with the same font and shown label as show_pill_button, so a size computed
    // beforehand matches the drawn button.
    return {pill_button_width(detail::text_width(pill_button_font(primary, height), detail::shown_label(label)), height),
            height};
}

Response show_pill_button(const Palette& palette, std::string_view label, bool primary, float height) {
    const FontRef font = pill_button_font(primary, height);
    const std::string_view shown = detail::shown_label(label);
    const float width = pill_button_size(label, primary, height).x;
    const ImGuiID id = ImGui::GetID(label.data(), label.data() + label.size());
    Response response = detail::allocate(ImVec2(width, height), id, detail::Sense::Click);

    DrawListPainter painter = window_painter();
    // A radius of half the height rounds the ends fully.
    painter.fill_rect(response.min, response.max, whole_corner_radius(height / 2.0f),
                      pill_button_fill(palette, primary, response.hovered, response.pressed));
    detail::paint_centered_text(painter, font, (response.min + response.max) * 0.5f, primary ? kWhite : palette.text,
                                shown);
    return response;
}

}  // namespace qvn
