#pragma once
// A dropdown list: the toolkit's combo box, whose open list scrolls by the program's wheel step
// like every other scroll area.

namespace qvn {

// Like ImGui::BeginCombo with default flags; when it returns true, draw the entries and call
// ImGui::EndCombo.
bool begin_dropdown(const char* id, const char* preview);

}  // namespace qvn
