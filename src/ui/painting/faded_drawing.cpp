/*
 * Fades everything drawn while it lives. The constructor remembers the window draw list's vertex
 * count. The destructor scales the alpha of each vertex added since then by opacity_, which is
 * clamped to 0..1. Both calls must reach the same window's list.
 */
#include "ui/painting/faded_drawing.hpp"

#include <algorithm>

#include "imgui.h"

namespace qvn {

FadedDrawing::FadedDrawing(float opacity, bool active) : opacity_(std::clamp(opacity, 0.0f, 1.0f)), active_(active) {
    if (active_) first_vertex_ = ImGui::GetWindowDrawList()->VtxBuffer.Size;
}

FadedDrawing::~FadedDrawing() {
    if (!active_) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    for (int i = first_vertex_; i < list->VtxBuffer.Size; ++i) {
        ImU32& colour = list->VtxBuffer[i].col;
        const auto alpha = static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFFu);
        const auto faded = static_cast<ImU32>(alpha * opacity_ + 0.5f);
        colour = (colour & ~IM_COL32_A_MASK) | (faded << IM_COL32_A_SHIFT);
    }
}

}  // namespace qvn
