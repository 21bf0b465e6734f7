/*
 * Keeps the shown fraction of each progress bar in the toolkit's per-window state storage, under
 * an ID built from the bar kind and the download ID. Each frame steps the fraction toward the real
 * one by the frame's elapsed time and stores it back. An animation frame is requested only while
 * the two still differ.
 */
#include "ui/widgets/bar_glide.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "imgui.h"
#include "ui/ui_services.hpp"

namespace qvn {

namespace {

constexpr float kWholeBarSeconds = 0.45f;

}  // namespace

float glide_step(float shown, float target, float elapsed, float width_pixels) {
    // For example, a 0.045 s frame moves 0.1 of the bar.
    const float step = elapsed / kWholeBarSeconds;
    if (shown < target) shown = std::min(target, shown + step);
    if (shown > target) shown = std::max(target, shown - step);
    // For a 300-pixel bar, a difference of 0.002 is 0.6 pixel, so it lands on the target.
    if (std::abs(target - shown) * width_pixels < 1.0f) shown = target;
    return shown;
}

float glide_bar_fraction(std::string_view bar, std::uint64_t id, float target, float width) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID((std::string(bar) + std::to_string(id)).c_str());
    // -1 marks a bar not seen before, and it starts at its target with no glide.
    float shown = storage->GetFloat(key, -1.0f);
    if (shown < 0.0f) shown = target;
    UiServices& services = ui_services();
    // The width is converted from points to pixels for the one-pixel snap.
    shown = glide_step(shown, target, ImGui::GetIO().DeltaTime, width * services.pixels_per_point);
    storage->SetFloat(key, shown);
    if (shown != target) services.request_animation_frame();
    return shown;
}

}  // namespace qvn
