#include "ui/widgets/wheel_scroll.hpp"

#include <algorithm>

#include "imgui.h"
#include "imgui_internal.h"

namespace qvn {

float wheel_scrolled_offset(float scroll, float max_scroll, float wheel_lines, float step) {
    return std::clamp(scroll - wheel_lines * step, 0.0f, std::max(0.0f, max_scroll));
}

bool apply_wheel_scroll(float step) {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.MouseWheel == 0.0f) return false;
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) return false;
    const float before = ImGui::GetScrollY();
    const float after = wheel_scrolled_offset(before, ImGui::GetScrollMaxY(), io.MouseWheel, step);
    if (after == before) return false;
    ImGui::SetScrollY(after);
    return true;
}

void take_over_wheel_scroll(ImGuiWindow& window, float step) {
    // The toolkit scrolls by the wheel before the frame's windows are begun, going by the flags the
    // window was begun with last; the flag set here lasts until it is begun again.
    window.Flags |= ImGuiWindowFlags_NoScrollWithMouse;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.MouseWheel == 0.0f || GImGui->HoveredWindow != &window) return;
    const float after = wheel_scrolled_offset(window.Scroll.y, window.ScrollMax.y, io.MouseWheel, step);
    if (after != window.Scroll.y) ImGui::SetScrollY(&window, after);
}

ImGuiWindow* last_text_box_area() {
    const ImGuiID field = ImGui::GetItemID();
    for (ImGuiWindow* child : ImGui::GetCurrentWindow()->DC.ChildWindows) {
        if (child->ChildId == field) return child;
    }
    return nullptr;
}

}  // namespace qvn
