/*
 * Builds the two toolkit styles, light and dark, from the palette for a dark style and an accent,
 * and sets the five text style fonts. build_style starts from the toolkit's stock colours and then
 * overrides spacing, rounding, borders and a set of colours. The palette colours are converted
 * through to_vec4. The one-argument apply_visuals reads the choices in effect from two atomics and
 * calls the three-argument form.
 */
#include "ui/visuals.hpp"

namespace qvn {
namespace {

ImVec4 to_vec4(Rgba c) {
    // The style's colours are straight alpha; palette colours are opaque.
    const std::uint32_t packed = to_draw_color(c);
    // Packs the colour into the draw format and unpacks it to floats, the form the style's colour
    // table takes.
    return ImGui::ColorConvertU32ToFloat4(packed);
}

ImGuiStyle build_style(bool dark, DarkStyle style_choice, AccentColor accent) {
    ImGuiStyle style;
    if (dark) {
        // The stock scheme supplies every colour not overridden below.
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    const Palette p = make_palette(dark, style_choice, accent);
    const ControlFills fills = control_fills(p);

    style.ItemSpacing = ImVec2(8.0f, 6.0f);
    style.FramePadding = ImVec2(12.0f, 5.0f);  // with 13.5-point text a control is 26 points high

    style.FrameRounding = 7.0f;
    style.TabRounding = 7.0f;
    style.ScrollbarRounding = 7.0f;
    style.ChildRounding = 7.0f;
    style.WindowRounding = 14.0f;
    style.PopupRounding = 10.0f;
    style.WindowBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.FrameBorderSize = 0.0f;

    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = to_vec4(p.text);
    c[ImGuiCol_WindowBg] = to_vec4(p.window_bg);
    c[ImGuiCol_PopupBg] = to_vec4(p.window_bg);
    c[ImGuiCol_MenuBarBg] = to_vec4(p.window_bg);
    c[ImGuiCol_Border] = to_vec4(p.separator);
    c[ImGuiCol_Separator] = to_vec4(p.separator);
    c[ImGuiCol_TableBorderLight] = to_vec4(p.separator);
    c[ImGuiCol_TableBorderStrong] = to_vec4(p.separator);
    c[ImGuiCol_TableRowBgAlt] = to_vec4(p.faint_bg);

    // Frames and buttons share the same three control fills, so inputs and buttons look alike in
    // each state.
    for (auto [inactive, hovered, active] : {std::array{ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive},
                                             std::array{ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive}}) {
        c[inactive] = to_vec4(fills.inactive);
        c[hovered] = to_vec4(fills.hovered);
        c[active] = to_vec4(fills.pressed);
    }
    // Only the hover and press states of headers use the control fills; the resting header takes
    // the accent below.
    c[ImGuiCol_HeaderHovered] = to_vec4(fills.hovered);
    c[ImGuiCol_HeaderActive] = to_vec4(fills.pressed);

    // Selected text and items, links and keyboard focus take the accent.
    c[ImGuiCol_Header] = to_vec4(p.accent);
    c[ImGuiCol_TextSelectedBg] = to_vec4(p.accent);
    c[ImGuiCol_NavHighlight] = to_vec4(p.accent);
    c[ImGuiCol_CheckMark] = to_vec4(p.accent);
    c[ImGuiCol_SliderGrab] = to_vec4(p.accent);
    c[ImGuiCol_SliderGrabActive] = to_vec4(p.accent);

    // Round slider handles.
    style.GrabMinSize = 14.0f;
    // Half of the 14-point grab size, which makes the handle round.
    style.GrabRounding = 7.0f;
    return style;
}

}  // namespace

ControlFills control_fills(const Palette& palette) {
    // Hovered is 6% and pressed is 12% of the way from the control background toward the text
    // colour.
    return ControlFills{palette.control_bg, mix_toward(palette.control_bg, palette.text, 0.06f),
                        mix_toward(palette.control_bg, palette.text, 0.12f)};
}

void apply_visuals(Visuals& visuals, DarkStyle style, AccentColor accent) {
    // Both themes are rebuilt on each call, so switching theme needs no rebuild.
    visuals.light = build_style(false, style, accent);
    visuals.dark = build_style(true, style, accent);
    // The order must match TextStyle: Heading, Body, Button, Small, Monospace, since text_style
    // indexes this array by the enum value.
    visuals.text_styles = {{
        {kDisplayFamily, 22.0f},
        {kProportionalFamily, 13.5f},
        {kProportionalFamily, 13.5f},
        {kProportionalFamily, 11.5f},
        {kMonospaceFamily, 12.0f},
    }};
}

void apply_visuals(Visuals& visuals) {
    // Relaxed loads only read the current choices; nothing else is ordered by them.
    apply_visuals(visuals, dark_style_from_number(active_dark_style.load(std::memory_order_relaxed)),
                  accent_from_number(active_accent.load(std::memory_order_relaxed)));
}

}  // namespace qvn
