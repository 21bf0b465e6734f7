/*
 * Narrows the current ImGui window's content and work rectangles for an object's lifetime by
 * editing the window's internal rects, and restores the saved right edges in the destructor.
 * Objects must be destroyed in reverse order within the same window.
 */
#include "ui/settings/content_width.hpp"

#include <algorithm>

#include "imgui.h"
#include "imgui_internal.h"

namespace qvn {

ScopedContentWidth::ScopedContentWidth(float width) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    old_content_right_ = window->ContentRegionRect.Max.x;
    old_work_right_ = window->WorkRect.Max.x;
    // For example, with the content right edge at 900 and the cursor at 100, a width of 680 gives
    // 780, a width of 1000 keeps 900, and a negative width counts as 0.
    const float right = std::min(old_content_right_, window->DC.CursorPos.x + std::max(width, 0.0f));
    window->ContentRegionRect.Max.x = right;
    window->WorkRect.Max.x = std::min(old_work_right_, right);
}

ScopedContentWidth::~ScopedContentWidth() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->ContentRegionRect.Max.x = old_content_right_;
    window->WorkRect.Max.x = old_work_right_;
}

}  // namespace qvn
