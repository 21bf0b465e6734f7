#include "ui/widgets/wheel_scroll.hpp"

#include <algorithm>

#include "imgui.h"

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

}  // namespace qvn
