#include "ui/painting/soft_shadow.hpp"

#include <algorithm>
#include <cmath>

namespace qvn {

namespace {

// The rectangle under the shadow's full strength: the casting rectangle moved and grown.
ShadowBounds shadow_core(Vec2 min, Vec2 max, const ShadowSpec& shadow) {
    const Vec2 grow{shadow.spread, shadow.spread};
    return {min + shadow.offset - grow, max + shadow.offset + grow};
}

}  // namespace

ShadowBounds soft_shadow_bounds(Vec2 min, Vec2 max, const ShadowSpec& shadow) {
    const ShadowBounds core = shadow_core(min, max, shadow);
    // The outermost ring reaches half the blur past the core; one pixel more holds its smoothed edge.
    const float reach = std::max(shadow.blur, 0.0f) * 0.5f + 1.0f;
    return {core.min - Vec2{reach, reach}, core.max + Vec2{reach, reach}};
}

void paint_soft_shadow(Painter& painter, Vec2 min, Vec2 max, float corner_radius, const ShadowSpec& shadow) {
    if (shadow.color.a == 0) return;
    const ShadowBounds core = shadow_core(min, max, shadow);
    // A few rings fade the edge out over the blur distance; more rings would not look smoother
    // at these sizes but would cost more triangles per panel.
    const int rings = shadow.blur <= 0.0f ? 1 : std::clamp(static_cast<int>(shadow.blur / 3.0f), 3, 8);
    const float total_alpha = static_cast<float>(shadow.color.a);
    for (int i = rings; i >= 1; --i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);  // 1 = outermost
        const float reach = shadow.blur * 0.5f * t;
        const long ring_alpha = std::max(1L, std::lround(total_alpha / static_cast<float>(rings)));
        // The colour is premultiplied: its channels scale with the ring's share of the alpha.
        const float share = static_cast<float>(ring_alpha) / total_alpha;
        const Rgba ring{static_cast<std::uint8_t>(std::lround(shadow.color.r * share)),
                        static_cast<std::uint8_t>(std::lround(shadow.color.g * share)),
                        static_cast<std::uint8_t>(std::lround(shadow.color.b * share)),
                        static_cast<std::uint8_t>(ring_alpha)};
        const Vec2 out{reach, reach};
        painter.fill_rect(core.min - out, core.max + out, corner_radius + reach, ring);
    }
}

}  // namespace qvn
