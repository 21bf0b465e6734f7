#pragma once
// A small busy indicator: an arc that turns while the window repaints.

#include "ui/painting/color.hpp"

namespace qvn {

// Takes a `size` x `size` place in the layout and asks for the next frame so that it keeps turning.
void show_spinner(Rgba color, float size);

}  // namespace qvn
