/*
 * A painted on/off switch. A click flips the caller's flag, an animated value t eases between 0
 * and 1 toward the new state, and t drives both the track colour and the knob position. The two
 * public overloads differ only in how the switch's id is derived.
 */
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

// t = 0 gives the theme's grey off track and t = 1 gives on_color, with a blend in between.
Rgba toggle_track_color(Rgba on_color, bool dark, float t) {
    return mix_toward(dark ? rgb_hex(0x48484c) : rgb_hex(0xe1e1e6), on_color, t);
}

// The knob centre moves between 12 in from each edge. For a track from 0 to 40, t = 0 gives 12, t
// = 0.5 gives 20 and t = 1 gives 28.
float toggle_knob_x(float left, float right, float t) { return (1.0f - t) * (left + 12.0f) + t * (right - 12.0f); }

namespace {

Response toggle_switch_with_id(Rgba on_color, bool dark, bool& on, ImGuiID id) {
    // The size matches kToggleSwitchSize; the two must change together.
    Response response = detail::allocate(ImVec2(40.0f, 24.0f), id, detail::Sense::Click);
    if (response.clicked) {
        on = !on;
        response.changed = true;
    }
    // Animating after the flip means t starts moving in the same frame as the click.
    const float t = ui_services().animations.animate_bool(id, on, kStyleAnimationTime, ImGui::GetTime());

    DrawListPainter painter = window_painter();
    painter.fill_rect(response.min, response.max, 12.0f, toggle_track_color(on_color, dark, t));
    const float x = toggle_knob_x(response.min.x, response.max.x, t);
    const float y = (response.min.y + response.max.y) / 2.0f;
    // A slightly larger, faint black circle 0.7 lower is painted first and acts as the knob's
    // shadow.
    painter.fill_circle({x, y + 0.7f}, 10.5f, with_alpha(kBlack, 35));
    painter.fill_circle({x, y}, 10.0f, kWhite);
    return response;
}

}  // namespace

Response show_toggle_switch(Rgba on_color, bool dark, bool& on) {
    // Keyed by the flag's address so that two switches in one window never share a state.
    return toggle_switch_with_id(on_color, dark, on, ImGui::GetID(&on));
}

Response show_toggle_switch(Rgba on_color, bool dark, bool& on, std::string_view id_name) {
    return toggle_switch_with_id(on_color, dark, on, ImGui::GetID(id_name.data(), id_name.data() + id_name.size()));
}

}  // namespace qvn
