#pragma once
// The program's own whole-number slider: a rounded track with an accent fill and a white knob.

#include "ui/painting/color.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

inline constexpr float kSliderHeight = 26.0f;
inline constexpr float kSliderKnobInset = 11.0f;
inline constexpr double kSliderGlideTime = 0.08;

// Edits `value` between `minimum` and `maximum` (minimum < maximum) in an area `width` wide at
// the layout cursor. A press or drag writes the whole number under the pointer; the response is
// changed exactly when a new value was written. A value outside the range stays until the user
// presses the slider; its knob rests at the nearer end. Keyed by "slider" on the ID stack, so
// two sliders in one window need their own PushID.
Response show_slider(Rgba accent, bool dark, double& value, double minimum, double maximum, float width);

// The value under a pointer at `pointer_x` of a slider spanning `left`..`right`.
double slider_value_at(double pointer_x, float left, float right, double minimum, double maximum);
// Where the knob's centre rests for the knob fraction `fraction` (0..1).
float slider_knob_x(float left, float right, float fraction);
// The knob fraction of `value`, clamped to 0..1.
float slider_fraction(double value, double minimum, double maximum);

}  // namespace qvn
