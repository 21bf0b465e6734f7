/*
 * Opens the toolkit's combo box and, only when its list is open, puts that list window's wheel
 * scrolling under take_over_wheel_scroll.
 */
#include "ui/widgets/dropdown.hpp"

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/widgets/wheel_scroll.hpp"

namespace qvn {

bool begin_dropdown(const char* id, const char* preview) {
    if (!ImGui::BeginCombo(id, preview)) return false;
    take_over_wheel_scroll(*ImGui::GetCurrentWindow());
    return true;
}

}  // namespace qvn
