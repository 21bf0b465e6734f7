/*
 * Builds the frame styles for side panels and modals, and lays a panel out as a borderless toolkit
 * window covering a rectangle. The frame is painted before any content, and the content goes into
 * a child window inset by the inner margins. The file also provides layout-cursor helpers:
 * vertical_space, which measures from the last line's bottom, and HandPlacedItems, which saves the
 * cursor state and restores it on leaving.
 */
#include "ui/layout/panel_frame.hpp"

#include <algorithm>
#include <string>

#include "imgui_internal.h"

#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

FrameStyle side_panel_frame(const Palette& palette, Margins inner) {
    FrameStyle style;
    style.fill = palette.surface;
    style.stroke_width = 1.0f;
    // In the dark theme the stroke is a fixed colour; in the light theme it is black at alpha 15.
    style.stroke = palette.dark ? Rgba{17, 17, 17, 17} : with_alpha(kBlack, 15);
    style.shadow = ShadowSpec{{0.0f, 6.0f}, 24.0f, 0.0f, with_alpha(kBlack, palette.dark ? 90 : 26)};
    style.corner_radius = 16.0f;
    style.inner = inner;
    return style;
}

FrameStyle modal_frame(const Palette& palette) {
    FrameStyle style;
    style.fill = palette.window_bg;
    style.stroke_width = 1.0f;
    style.stroke = palette.separator;
    style.shadow = ShadowSpec{{0.0f, 12.0f}, 48.0f, 0.0f, with_alpha(kBlack, 80)};
    style.corner_radius = 18.0f;
    style.inner = Margins{24.0f, 24.0f, 24.0f, 24.0f};
    return style;
}

void paint_frame(Rect outer, const FrameStyle& style) {
    const ShadowBounds shadow = soft_shadow_bounds(outer.min, outer.max, style.shadow);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The clip rectangle is the union of the panel and its shadow, clamped to the display, so that
    // the shadow is not cut off at the window's edge.
    const ImVec2 clip_min(std::max(0.0f, std::min(outer.min.x, shadow.min.x)),
                          std::max(0.0f, std::min(outer.min.y, shadow.min.y)));
    const ImVec2 clip_max(std::min(display.x, std::max(outer.max.x, shadow.max.x)),
                          std::min(display.y, std::max(outer.max.y, shadow.max.y)));
    ImGui::PushClipRect(clip_min, clip_max, false);
    DrawListPainter painter = window_painter();
    const float radius = whole_corner_radius(style.corner_radius);
    paint_soft_shadow(painter, outer.min, outer.max, radius, style.shadow);
    painter.fill_rect(outer.min, outer.max, radius, style.fill);
    if (style.stroke_width > 0.0f) painter.stroke_rect(outer.min, outer.max, radius, style.stroke_width, style.stroke);
    ImGui::PopClipRect();
}

void begin_panel(std::string_view id, Rect outer, const FrameStyle& style, bool scroll) {
    const std::string name(id);
    ImGui::SetNextWindowPos(ImVec2(outer.min.x, outer.min.y));
    ImGui::SetNextWindowSize(ImVec2(outer.width(), outer.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing);
    // Both variables are read by Begin, so they can be popped straight away, before the frame and
    // the content are laid out.
    ImGui::PopStyleVar(2);
    paint_frame(outer, style);
    // For example, an outer rectangle 400 wide with inner margins of 24 on each side gives content
    // from x+24 with a width of 352.
    const ImVec2 content_min(outer.min.x + style.inner.left, outer.min.y + style.inner.top);
    const ImVec2 content_size(outer.width() - style.inner.left - style.inner.right,
                              outer.height() - style.inner.top - style.inner.bottom);
    ImGui::SetCursorScreenPos(content_min);
    // The "##content" suffix gives the child an ID of its own while keeping the panel's name as
    // its visible label. Without NoScrollbar the child can scroll its content only by the
    // scrollbar, because mouse-wheel scrolling stays off.
    ImGui::BeginChild((name + "##content").c_str(), content_size, false,
                      ImGuiWindowFlags_NoBackground | (scroll ? 0 : ImGuiWindowFlags_NoScrollbar) |
                          ImGuiWindowFlags_NoScrollWithMouse);
}

void end_panel() {
    ImGui::EndChild();
    ImGui::End();
}

// Moves the root window rather than the current child, so that the whole panel goes behind the
// other windows.
void lay_panel_underneath() { ImGui::BringWindowToDisplayBack(ImGui::GetCurrentWindow()->RootWindow); }

void vertical_space(float points) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiWindowTempData& dc = window->DC;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // After a line the layout leaves the cursor one item spacing under the lowest point laid out
    // so far; anywhere else the cursor was placed by hand (or nothing was laid out yet).
    const bool spacing_added = dc.CursorPos.y - spacing == dc.CursorMaxPos.y;
    const float top = (spacing_added ? dc.CursorPos.y - spacing : dc.CursorPos.y) + points;
    window->DC.CursorPos.y = top;
    // Raising the lowest point laid out makes the window's content size include the space, even
    // when no item follows it.
    window->DC.CursorMaxPos.y = std::max(window->DC.CursorMaxPos.y, top);
}

HandPlacedItems::HandPlacedItems() {
    const ImGuiWindowTempData& dc = ImGui::GetCurrentWindow()->DC;
    cursor_ = {dc.CursorPos.x, dc.CursorPos.y};
    prev_line_pos_ = {dc.CursorPosPrevLine.x, dc.CursorPosPrevLine.y};
    prev_line_size_ = {dc.PrevLineSize.x, dc.PrevLineSize.y};
}

// Restores the three values saved by the constructor and leaves CursorMaxPos as the hand-placed
// items left it.
HandPlacedItems::~HandPlacedItems() {
    ImGuiWindowTempData& dc = ImGui::GetCurrentWindow()->DC;
    dc.CursorPos = ImVec2(cursor_.x, cursor_.y);
    dc.CursorPosPrevLine = ImVec2(prev_line_pos_.x, prev_line_pos_.y);
    dc.PrevLineSize = ImVec2(prev_line_size_.x, prev_line_size_.y);
}

FontRef ui_font(const char* family, float size) { return ui_services().fonts.get(family, size); }

Response text_item(FontRef font, Rgba color, std::string_view text, float max_width) {
    // A max_width of zero or less turns off cutting: the line is measured at its full width and is
    // never shortened.
    const SingleLineText line =
        max_width > 0.0f ? layout_single_line(text, font, color, max_width) : SingleLineText{std::string(text), font, color,
                                                                                             {detail::text_width(font, text), font.size}};
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // Without a font there is nothing to measure, so the item is just one font size tall.
    const float height = font.font != nullptr ? std::max(line.size.y, font.size) : font.size;
    ImGui::Dummy(ImVec2(line.size.x, height));
    Response response;
    response.min = {pos.x, pos.y};
    response.max = {pos.x + line.size.x, pos.y + height};
    response.hovered = ImGui::IsItemHovered();
    DrawListPainter painter = window_painter();
    line.paint(painter, {pos.x, pos.y});
    return response;
}

}  // namespace qvn
