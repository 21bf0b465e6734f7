#pragma once
// A soft drop shadow under a rounded rectangle, as the panels, dialogs and toasts use: a stack of
// translucent rounded rectangles growing out to the blur radius, whose alphas add up to the colour.

#include "ui/painting/painter.hpp"

namespace qvn {

struct ShadowSpec {
    Vec2 offset;
    float blur = 0.0f;
    float spread = 0.0f;
    Rgba color;  // its alpha is the shadow's strength at the core
};

// The area the shadow of the rectangle min..max reaches: what a clip rectangle must hold for the
// whole shadow to be seen.
struct ShadowBounds {
    Vec2 min;
    Vec2 max;
};
ShadowBounds soft_shadow_bounds(Vec2 min, Vec2 max, const ShadowSpec& shadow);

// Paints the shadow of the rectangle min..max with the given corner radius; draw it before the
// rectangle itself.
void paint_soft_shadow(Painter& painter, Vec2 min, Vec2 max, float corner_radius, const ShadowSpec& shadow);

}  // namespace qvn
