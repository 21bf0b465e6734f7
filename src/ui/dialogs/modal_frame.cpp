/*
 * Draws a modal dialog as two toolkit windows each frame. First comes a full-display backdrop that
 * dims the screen and catches clicks. Then the dialog window is centred on it, auto-sized to its
 * content plus the frame's margins, and brought in front of the backdrop. The body callback runs
 * inside the dialog window, and a backdrop click or Escape (through clicked_or_escape) becomes the
 * returned dismissal.
 */
#include "ui/dialogs/modal_frame.hpp"

#include <string>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"

namespace qvn {

bool show_modal_dialog(std::string_view id, const Palette& palette, float width, bool topmost,
                       const std::function<void()>& body) {
    const std::string name(id);
    const ImGuiIO& io = ImGui::GetIO();
    ModalResponse modal;
    modal.topmost = topmost;

    // The backdrop covers the window and takes its clicks.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The "##backdrop" suffix gives the backdrop an id distinct from the dialog window named `id`.
    ImGui::Begin((name + "##backdrop").c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(2);
    // The backdrop is brought to the front every frame so that it covers the main window's
    // content; the dialog is brought to the front after it, so it ends up above the backdrop.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    window_painter().fill_rect({0.0f, 0.0f}, {io.DisplaySize.x, io.DisplaySize.y}, 0.0f,
                               with_alpha(kBlack, palette.dark ? 110 : 60));
    // The invisible button spans the display, so it takes the clicks that would otherwise reach
    // widgets underneath, and it reports a left click.
    ImGui::InvisibleButton("backdrop", io.DisplaySize);
    modal.backdrop_clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    ImGui::End();

    // The dialog: measured in the previous frame, centred.
    const FrameStyle frame = modal_frame(palette);
    // Example: a width of 300 with margins of 20 on each side gives an outer width of 340. The
    // height of 0 leaves it to AlwaysAutoResize.
    const float outer_width = width + frame.inner.left + frame.inner.right;
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x / 2.0f, io.DisplaySize.y / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(outer_width, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(frame.inner.left, frame.inner.top));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // The frame is painted from this frame's position and size, before the body draws over it.
    paint_frame(Rect{{pos.x, pos.y}, {pos.x + size.x, pos.y + size.y}}, frame);
    ImGui::PushItemWidth(width);
    // The content width is fixed up front; the body still starts at the top margin.
    const float top = ImGui::GetCursorPosY();
    // The zero-height Dummy makes the content at least `width` wide; the cursor is then restored
    // so the Dummy adds no height.
    ImGui::Dummy(ImVec2(width, 0.0f));
    ImGui::SetCursorPosY(top);
    body();
    ImGui::PopItemWidth();
    // Recorded before End, while the dialog window is current, so an open popup list holds back
    // Escape's dismissal.
    modal.popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    ImGui::End();
    // Kept until the end: the window's size is fitted to its content with these margins.
    ImGui::PopStyleVar(2);
    return clicked_or_escape(modal);
}

}  // namespace qvn
