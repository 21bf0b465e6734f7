#pragma once
// The program's scroll areas move 110 points per wheel line (the toolkit's step is about
// 5 lines of text and cannot be set).

struct ImGuiWindow;

namespace qvn {

inline constexpr float kWheelStepPoints = 110.0f;

// The new scroll offset after `wheel_lines` (positive scrolls up), kept inside 0..max_scroll.
float wheel_scrolled_offset(float scroll, float max_scroll, float wheel_lines, float step = kWheelStepPoints);

// Inside a child window begun with ImGuiWindowFlags_NoScrollWithMouse: scrolls it by the wheel
// step when the pointer is over it; true when it moved.
bool apply_wheel_scroll(float step = kWheelStepPoints);

// The same step for a scroll area the toolkit makes itself (a dropdown's list, a multi-line text
// field's box), called after the area was begun in this frame: the toolkit's own wheel scrolling
// of it is switched off and the wheel over it scrolls it by `step`.
void take_over_wheel_scroll(ImGuiWindow& window, float step = kWheelStepPoints);

// The scroll area of the multi-line text field submitted last in the current window, if any.
ImGuiWindow* last_text_box_area();

}  // namespace qvn
