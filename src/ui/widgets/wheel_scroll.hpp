#pragma once
// The program's scroll areas move 110 points per wheel line (the toolkit's step is about
// 5 lines of text and cannot be set).

namespace qvn {

inline constexpr float kWheelStepPoints = 110.0f;

// The new scroll offset after `wheel_lines` (positive scrolls up), kept inside 0..max_scroll.
float wheel_scrolled_offset(float scroll, float max_scroll, float wheel_lines, float step = kWheelStepPoints);

// Inside a child window begun with ImGuiWindowFlags_NoScrollWithMouse: scrolls it by the wheel
// step when the pointer is over it; true when it moved.
bool apply_wheel_scroll(float step = kWheelStepPoints);

}  // namespace qvn
