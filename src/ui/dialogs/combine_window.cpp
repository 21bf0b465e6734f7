/*
 * Shows the combine window as a movable, resizable ImGui window kept inside the given bounds, with
 * a scrolling child that holds the guide. place_within sets the size, constraints and position
 * before Begin runs. show_combine_window records the window's rect and turns the title bar's close
 * button into close_requested. Each call builds a fresh outcome, so it reports only the current
 * frame.
 */
#include "ui/dialogs/combine_window.hpp"

#include <algorithm>

#include "imgui.h"
#include "ui/widgets/wheel_scroll.hpp"
#include "imgui_internal.h"
#include "ui/dialogs/combine_parts.hpp"

namespace qvn {
namespace {

// The same id every frame, whatever the title shows.
constexpr const char* kWindowId = "Combine Internet Connections###qvn-combine-window";

// Keeps the window's place and size inside `bounds`: its first place is the centre, later ones are
// wherever the user left it, pulled back in when the main window shrank.
void place_within(ScreenRect bounds) {
    const float title = ImGui::GetFrameHeight();
    // At least 1 point each way, so the clamps below always get a valid range.
    const ImVec2 room{std::max(bounds.max.x - bounds.min.x, 1.0f), std::max(bounds.max.y - bounds.min.y, 1.0f)};
    const ImVec2 wanted{std::min(kCombineWindowWidth, room.x), std::min(kCombineWindowHeight + title, room.y)};
    // The size is set only when the window appears; after that, the user's resizing stands within
    // the constraints, whose maximum is the room.
    ImGui::SetNextWindowSize(wanted, ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(
        ImVec2(std::min(kCombineWindowMinWidth, room.x), std::min(kCombineWindowMinHeight + title, room.y)), room);
    // WasActive means the window was shown last frame; otherwise it is centred again.
    if (ImGuiWindow* window = ImGui::FindWindowByName(kWindowId); window != nullptr && window->WasActive) {
        const ImVec2 size{std::min(window->Size.x, room.x), std::min(window->Size.y, room.y)};
        // Example: with bounds 0..800 and a 300-wide window at x 700, the upper limit is 800 - 300
        // = 500, so x becomes 500.
        const ImVec2 pos{std::clamp(window->Pos.x, bounds.min.x, bounds.min.x + room.x - size.x),
                         std::clamp(window->Pos.y, bounds.min.y, bounds.min.y + room.y - size.y)};
        // The position is set only when clamping moved it, so a window the user dragged inside the
        // bounds stays where it is.
        if (pos.x != window->Pos.x || pos.y != window->Pos.y) ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    } else {
        // The pivot of 0.5, 0.5 puts the window's centre, not its corner, at the centre of the
        // bounds.
        ImGui::SetNextWindowPos(ImVec2(bounds.min.x + room.x / 2.0f, bounds.min.y + room.y / 2.0f), ImGuiCond_Always,
                                ImVec2(0.5f, 0.5f));
    }
}

}  // namespace

CombineWindowOutcome show_combine_window(const Palette& palette, const Settings& settings,
                                         const CombineWindowView& view, ScreenRect bounds) {
    CombineWindowOutcome outcome;
    place_within(bounds);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(26.0f, 20.0f));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.window_bg)));
    bool open = true;
    const bool shown = ImGui::Begin(kWindowId, &open,
                                    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    // Popped right after Begin, because Begin has already applied the padding and background.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (shown) {
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        outcome.layout.window = {{pos.x, pos.y}, {pos.x + size.x, pos.y + size.y}};
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        const ImVec2 available = ImGui::GetContentRegionAvail();
        // The child is at least 64 points each way. Both windows turn off mouse-wheel scrolling,
        // and apply_wheel_scroll is called inside the child instead.
        ImGui::BeginChild("scroll", ImVec2(std::max(available.x, 64.0f), std::max(available.y, 64.0f)), false,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::PopStyleVar();
        apply_wheel_scroll();
        combine::show_network_guide(palette, settings, view, outcome);
        ImGui::EndChild();
    }
    // End is called whether or not Begin returned true, as ImGui requires.
    ImGui::End();
    // open turns false when the title bar's close button was pressed.
    if (!open) outcome.close_requested = true;
    return outcome;
}

}  // namespace qvn
