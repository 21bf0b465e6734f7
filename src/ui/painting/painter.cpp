/*
 * Rounds corner radii to whole points: 3.5 gives 4 and 300 gives 255.
 */
#include "ui/painting/painter.hpp"

#include <algorithm>
#include <cmath>

namespace qvn {

float whole_corner_radius(float radius) {
    return std::clamp(std::round(radius), 0.0f, 255.0f);
}

}  // namespace qvn
