/*
 * Draws the list's top bar in one pass, placing groups from the right edge leftward and giving the
 * title whatever width is left. Every toolbar button comes from toolbar_button, which hit-tests a
 * 32 x 28 rectangle and eases hover, press and active states through the shared animation service.
 * It returns the response, icon tint and icon size so the caller can paint its own glyph. Clicks
 * either set MainApp fields, call engine operations, or write engine state while holding
 * state_mutex. show_list_top_bar expects the ImGui cursor at the bar's top-left corner and leaves
 * layout below the 36-point bar.
 */
#include "ui/main_window/list/list_top_bar.hpp"

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/operations.hpp"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/window/input_keys.hpp"

namespace qvn {

namespace {

// Groups are 34 high inside the 36-point bar, so each sits 1 point below the bar's top, and
// 28-high buttons sit 3 points inside a group.
constexpr float kBarHeight = 36.0f;
constexpr float kGroupHeight = 34.0f;
constexpr float kSpacing = 10.0f;

// Blends each channel linearly, clamps it to 0..255 and sets full alpha. For example, mixing
// channel 100 toward 200 by 0.25 gives 125.
Rgba mix(Rgba from, Rgba to, float amount) {
    auto channel = [amount](std::uint8_t a, std::uint8_t b) {
        const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * amount;
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    };
    return Rgba{channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), 255};
}

// A radius of 17, half the 34-point group height, rounds both ends into a full capsule.
void paint_capsule(DrawListPainter& painter, Vec2 min, Vec2 max, const Palette& palette) {
    const float radius = 17.0f;
    paint_soft_shadow(painter, min, max, radius, ShadowSpec{{0.0f, 1.0f}, 4.0f, 0.0f, with_alpha(kBlack, palette.dark ? 70 : 24)});
    painter.fill_rect(min, max, radius, palette.hover_bg);
    painter.stroke_rect(min, max, radius, 1.0f, palette.dark ? palette.separator : with_alpha(kBlack, 19));
}

struct IconButton {
    Response response;
    Rgba icon_colour;
    Vec2 centre;
    float icon_size = 16.0f;
};

// A toolbar icon button at `min` (32 x 28): hover, press and active tints.
IconButton toolbar_button(const char* id, Vec2 min, const Palette& palette, bool active_state, const char* tooltip) {
    const ImGuiID gid = ImGui::GetID(id);
    IconButton button;
    button.response = detail::interact(ImRect(ImVec2(min.x, min.y), ImVec2(min.x + 32.0f, min.y + 28.0f)), gid, detail::Sense::Click);
    UiServices& services = ui_services();
    const double now = ImGui::GetTime();
    const bool still = reduce_motion_enabled.load() != 0;
    // Each button keeps three animation slots, keyed by its id times 3 plus 0, 1 and 2, so hover,
    // press and active fade independently. Reduced motion makes every duration zero, and hover is
    // suppressed while the button is active.
    const float hover = services.animations.animate_bool(gid * 3 + 0, button.response.hovered && !active_state, still ? 0.0 : 0.12, now);
    const float press = services.animations.animate_bool(gid * 3 + 1, button.response.pressed, still ? 0.0 : 0.07, now);
    const float active = services.animations.animate_bool(gid * 3 + 2, active_state, still ? 0.0 : 0.16, now);
    // A full press shrinks the tinted rectangle by 1.5 points on each side and the icon to 86 % of
    // its 16 points.
    const float inset = 1.5f * press;
    const Vec2 rmin{min.x + inset, min.y + inset};
    const Vec2 rmax{min.x + 32.0f - inset, min.y + 28.0f - inset};
    DrawListPainter painter = window_painter();
    if (active > 0.0f) painter.fill_rect(rmin, rmax, 14.0f, with_alpha(palette.accent, static_cast<std::uint8_t>(active * 0.14f * 255.0f)));
    if (hover > 0.0f) {
        painter.fill_rect(rmin, rmax, 14.0f,
                          with_alpha(palette.dark ? kWhite : kBlack, static_cast<std::uint8_t>(std::min(hover, 1.0f) * 0.055f * 255.0f)));
    }
    // The icon colour first moves from secondary to primary text as hover rises, then toward the
    // accent as the active state rises.
    button.icon_colour = mix(mix(palette.text_secondary, palette.text, hover), palette.accent, active);
    button.icon_size = (1.0f - 0.14f * press) * 16.0f;
    button.centre = (rmin + rmax) * 0.5f;
    if (button.response.hovered) ImGui::SetTooltip("%s", tooltip);
    return button;
}

void show_search_field(MainApp& app, const Palette& palette, Vec2 min, float width) {
    const Vec2 max{min.x + width, min.y + kGroupHeight};
    const float cy = (min.y + max.y) / 2.0f;
    DrawListPainter painter = window_painter();
    // The shadow is moved down one point by shifting both corners, while the spec's own offset
    // stays zero.
    paint_soft_shadow(painter, min + Vec2{0.0f, 1.0f}, max + Vec2{0.0f, 1.0f}, 17.0f,
                      ShadowSpec{{0.0f, 0.0f}, 4.0f, 0.0f, with_alpha(kBlack, palette.dark ? 70 : 24)});
    painter.fill_rect(min, max, 17.0f, palette.hover_bg);
    const ImGuiID field_id = ImGui::GetID("##search");
    // This is read before InputTextWithHint, so the focus ring and the Escape check reflect focus
    // as it stood before this frame's input.
    const bool focused = ImGui::GetActiveID() == field_id;
    if (focused) {
        painter.stroke_rect(min, max, 17.0f, 1.5f, with_alpha(palette.accent, 204));
    } else {
        painter.stroke_rect(min, max, 17.0f, 1.0f, palette.dark ? palette.separator : with_alpha(kBlack, 19));
    }
    painter.stroke_circle({min.x + 15.0f - 0.98f, cy - 0.98f}, 3.5f, 1.82f, palette.text_tertiary);
    const std::array<Vec2, 2> handle{Vec2{min.x + 16.68f, cy + 1.68f}, Vec2{min.x + 19.62f, cy + 4.62f}};
    paint_round_polyline(painter, handle, 2.0f, palette.text_tertiary);

    // While there is text, 26 points are kept free on the right for the clear button instead of
    // 10. The text starts 28 points in, after the magnifier.
    const float right = app.search.empty() ? max.x - 10.0f : max.x - 26.0f;
    const FontRef font = ui_font(kProportionalFamily, 13.0f);
    ImGui::SetCursorScreenPos(ImVec2(min.x + 28.0f, cy - font.size / 2.0f - 1.0f));
    {
        detail::ScopedFont scoped(font);
        ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.text)));
        ImGui::PushStyleColor(ImGuiCol_TextDisabled, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.text_tertiary)));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 1.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
        ImGui::SetNextItemWidth(right - (min.x + 28.0f));
        // Escape would restore the text the field started with: it clears the search instead.
        const bool escape = focused && ImGui::IsKeyPressed(kKeyEscape, false);
        ImGui::InputTextWithHint("##search", "Search downloads", &app.search);
        if (escape) {
            app.search.clear();
            ImGui::ClearActiveID();
        }
        // These pops must match the two style variables and three colours pushed above.
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor(3);
    }
    if (!app.search.empty()) {
        const Vec2 centre{max.x - 14.0f, cy};
        // The clear button's hit area is 20 x 20 around the cross. The small dots drawn at the
        // four stroke ends round them off.
        const Response clear = detail::interact(ImRect(ImVec2(centre.x - 10.0f, centre.y - 10.0f), ImVec2(centre.x + 10.0f, centre.y + 10.0f)),
                                                ImGui::GetID("search-clear"), detail::Sense::Click);
        const Rgba colour = clear.hovered ? palette.text : palette.text_tertiary;
        const float h = 2.86f;
        painter.stroke_path(std::array<Vec2, 2>{centre + Vec2{-h, -h}, centre + Vec2{h, h}}, false, 1.5f, colour);
        painter.stroke_path(std::array<Vec2, 2>{centre + Vec2{-h, h}, centre + Vec2{h, -h}}, false, 1.5f, colour);
        for (const Vec2 end : {centre + Vec2{-h, -h}, centre + Vec2{h, h}, centre + Vec2{-h, h}, centre + Vec2{h, -h}}) {
            painter.fill_circle(end, 0.75f, colour);
        }
        if (clear.clicked) app.search.clear();
    }
}

void show_view_buttons_group(MainApp& app, const Palette& palette, Vec2 min, bool dark) {
    DrawListPainter painter = window_painter();
    // The 72 points hold two 32-wide buttons at offsets 3 and 35, leaving 5 points after the
    // second.
    paint_capsule(painter, min, min + Vec2{72.0f, kGroupHeight}, palette);
    const float top = min.y + (kGroupHeight - 28.0f) / 2.0f;
    IconButton theme = toolbar_button("theme-toggle", {min.x + 3.0f, top}, palette, false,
                                      dark ? "Switch to light mode" : "Switch to dark mode");
    if (dark) {
        paint_glyph(painter, theme.centre, theme.icon_size, GlyphKind::Sun, theme.icon_colour);
    } else {
        // The moon is a filled circle with a background-coloured circle drawn over its upper
        // right.
        const float s = theme.icon_size;
        painter.fill_circle(theme.centre, 0.47f * s, theme.icon_colour);
        painter.fill_circle(theme.centre + Vec2{0.24f * s, -0.2f * s}, 0.4f * s, palette.hover_bg);
    }
    if (theme.response.clicked) {
        std::lock_guard lock(app.engine->state_mutex);
        // Writes 1 when the current palette is dark and 2 otherwise, and marks the state dirty,
        // both under state_mutex.
        app.engine->state.settings.theme = dark ? 1 : 2;
        app.engine->state.dirty = true;
    }
    IconButton settings = toolbar_button("settings-button", {min.x + 35.0f, top}, palette, false, "Settings");
    paint_glyph(painter, settings.centre, settings.icon_size, GlyphKind::Gear, settings.icon_colour);
    if (settings.response.clicked) app.view = SidebarView::Settings;
}

void show_list_buttons_group(MainApp& app, const Palette& palette, Vec2 min, float width, const TopBarInput& input) {
    DrawListPainter painter = window_painter();
    paint_capsule(painter, min, min + Vec2{width, kGroupHeight}, palette);
    const float top = min.y + (kGroupHeight - 28.0f) / 2.0f;
    IconButton clear = toolbar_button("clear-downloads", {min.x + 3.0f, top}, palette, false, "Clear downloads\u2026");
    paint_glyph(painter, clear.centre, clear.icon_size, GlyphKind::Trash, clear.icon_colour);
    if (clear.response.clicked) app.clear_dialog = 0;
    // In History only the clear button is shown, which fits the 40-point tools width that
    // show_list_top_bar reserves for that view.
    if (app.view == SidebarView::History) return;

    IconButton pause = toolbar_button("pause-resume-all", {min.x + 35.0f, top}, palette, false,
                                      input.any_active ? "Pause all" : "Resume all");
    const bool still = reduce_motion_enabled.load() != 0;
    // One fade value crossfades two glyphs. The pause glyph is drawn while the value is above 0
    // and the play glyph while it is below 1; each shrinks toward 70 % of the icon size as it
    // fades out.
    const float a = ui_services().animations.animate_bool(ImGui::GetID("pause-resume-fade"), input.any_active,
                                                          still ? 0.0 : 0.18, ImGui::GetTime());
    const float s = pause.icon_size;
    if (a > 0.0f) paint_glyph(painter, pause.centre, (0.7f + 0.3f * a) * s, GlyphKind::Pause, with_alpha(pause.icon_colour, static_cast<std::uint8_t>(a * 255.0f)));
    if (a < 1.0f) paint_glyph(painter, pause.centre, (1.0f - 0.3f * a) * s, GlyphKind::Play, with_alpha(pause.icon_colour, static_cast<std::uint8_t>((1.0f - a) * 255.0f)));
    // The click follows the same any_active value as the tooltip and the glyph, so it pauses when
    // anything is active and resumes otherwise.
    if (pause.response.clicked) input.any_active ? pause_all(*app.engine) : resume_all(*app.engine);

    const bool running = !input.queue_stopped;
    IconButton queue = toolbar_button("queue-switch", {min.x + 67.0f, top}, palette, running,
                                      running ? "Queue is running. Click to stop it" : "Queue is stopped. Click to start it");
    paint_glyph(painter, queue.centre, queue.icon_size, GlyphKind::List, queue.icon_colour);
    if (queue.response.clicked) {
        std::lock_guard lock(app.engine->state_mutex);
        // The flip happens under state_mutex; a running queue shows as the button's active tint.
        app.engine->state.queue_stopped = !app.engine->state.queue_stopped;
    }
}

}  // namespace

void show_list_top_bar(MainApp& app, const Palette& palette, const TopBarInput& input) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float group_top = origin.y + (kBarHeight - kGroupHeight) / 2.0f;
    // Laid out from the right edge.
    float right = origin.x + width;
    right -= input.search_width;
    show_search_field(app, palette, {right, group_top}, input.search_width);
    // The theme and Settings group appears only in width class 0. For example, at 700 points with
    // a 218-point search field, right moves to x+482. It then moves to x+400 after this group and
    // to x+286 after the 104-point tools, before the New button takes its width.
    if (input.width_class == 0) {
        right -= kSpacing + 72.0f;
        show_view_buttons_group(app, palette, {right, group_top}, input.dark);
    }
    const float tools_width = app.view == SidebarView::History ? 40.0f : 104.0f;
    right -= kSpacing + tools_width;
    show_list_buttons_group(app, palette, {right, group_top}, tools_width, input);

    const char* label = input.width_class == 3 ? "+  New" : "+  New Download";
    const FontRef pill_font = ui_font(kBoldFamily, pill_button_font_size(true, 34.0f));
    const float pill_width = pill_button_width(detail::text_width(pill_font, label), 34.0f);
    right -= kSpacing + pill_width;
    ImGui::SetCursorScreenPos(ImVec2(right, group_top));
    if (show_pill_button(palette, label, true, 34.0f).clicked) open_new_download_dialog(app, std::nullopt);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("New download (Ctrl+N)");

    // The title block in the space that is left.
    DrawListPainter painter = window_painter();
    const FontRef title_font = ui_font(kBoldFamily, 16.0f);
    const float cy = origin.y + kBarHeight / 2.0f;
    // The title gets at least 10 points even when the buttons fill the whole width, so the layout
    // call never receives a negative width.
    const float title_room = std::max(10.0f, right - kSpacing - origin.x);
    const SingleLineText title = layout_single_line(sidebar_view_title(app.view), title_font, palette.text, title_room);
    title.paint(painter, {origin.x, cy - title.size.y / 2.0f});
    // The count line appears only in classes 0 and 1, and only if some width is left between the
    // title and the New button.
    if (input.width_class <= 1) {
        const float count_left = origin.x + title.size.x + kSpacing;
        if (count_left < right - kSpacing) {
            const SingleLineText count = layout_single_line(input.count_line, ui_font(kProportionalFamily, 12.0f),
                                                            palette.text_secondary, right - kSpacing - count_left);
            count.paint(painter, {count_left, cy - count.size.y / 2.0f});
        }
    }
    // All drawing used absolute positions. Resetting the cursor and reserving the full bar with a
    // dummy moves layout past the bar.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, kBarHeight));
}

}  // namespace qvn
