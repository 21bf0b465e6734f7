#include "ui/controls/drag_number.hpp"

#include <algorithm>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/painting/faded_drawing.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

namespace {

constexpr float kDisabledOpacity = 0.45f;
constexpr float kClickSlop = 3.0f;  // a release within this distance of the press is a click

// The toolkit's drag field turns into a text field on a double click; here a single click (a
// press released without dragging) does it, by asking the toolkit for the keyboard-activation
// path in the next frame.
ImGuiID typing_request_key(ImGuiID id) { return ImHashStr("typing-requested", 0, id); }

}  // namespace

float drag_number_height() { return ImGui::GetFrameHeight(); }

bool item_released_by_click() {
    const ImGuiIO& io = ImGui::GetIO();
    return ImGui::IsItemDeactivated() && ImGui::IsMouseReleased(ImGuiMouseButton_Left) &&
           io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] <= kClickSlop * kClickSlop;
}

Response show_drag_number(std::uint64_t& value, const DragNumberSpec& spec) {
    const std::string label = std::string("##") + spec.id;
    const ImGuiID id = ImGui::GetID(label.c_str());  // the drag field's own id
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const bool was_typing = ImGui::TempInputIsActive(id);
    if (spec.enabled && storage->GetBool(typing_request_key(id), false)) {
        storage->SetBool(typing_request_key(id), false);
        GImGui->NavActivateInputId = id;
    }
    const bool typing = was_typing || GImGui->NavActivateInputId == id;

    std::uint64_t edited = std::clamp(value, spec.minimum, spec.maximum);
    if (!spec.enabled) edited = value;
    // The shown text has no '%', so the toolkit prints it as it is; typing starts from the digits.
    const std::string format = typing ? std::string("%llu") : spec.shown;
    ImGui::SetNextItemWidth(spec.width);
    ImGui::BeginDisabled(!spec.enabled);
    bool changed = false;
    {
        FadedDrawing faded(kDisabledOpacity, !spec.enabled);
        changed = ImGui::DragScalar(label.c_str(), ImGuiDataType_U64, &edited, spec.speed, &spec.minimum,
                                    &spec.maximum, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
    }
    ImGui::EndDisabled();

    Response response;
    response.min = detail::vec(ImGui::GetItemRectMin());
    response.max = detail::vec(ImGui::GetItemRectMax());
    response.hovered = ImGui::IsItemHovered();
    if (!spec.enabled) return response;

    if (!was_typing && item_released_by_click()) {
        storage->SetBool(typing_request_key(id), true);
        ui_services().repaint.request_repaint();
    }
    if (changed && edited != value) {
        value = edited;
        response.changed = true;
    }
    return response;
}

}  // namespace qvn
