/*
 * Keeps colours with premultiplied channels: with_alpha premultiplies, to_draw_color undoes it for
 * the toolkit's packed format, and mix_toward blends into an opaque colour.
 */
#include "ui/painting/color.hpp"

#include <algorithm>
#include <cmath>

namespace qvn {
namespace {

std::uint8_t mix_channel(std::uint8_t from, std::uint8_t to, float f) {
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * f;
    // Clamping keeps factors outside 0 to 1 from wrapping the byte.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

std::uint8_t premultiply(std::uint8_t channel, std::uint8_t alpha) {
    // 200 at alpha 128 gives 100.
    return static_cast<std::uint8_t>(std::lround(channel * static_cast<double>(alpha) / 255.0));
}

std::uint32_t unpremultiply(std::uint8_t channel, std::uint8_t alpha) {
    if (alpha == 0) return 0;
    // Zero alpha gives 0 rather than dividing; 100 at alpha 128 gives 199, and results above 255
    // are capped.
    return static_cast<std::uint32_t>(std::min<long>(255, std::lround(channel * 255.0 / alpha)));
}

}  // namespace

Rgba mix_toward(Rgba color, Rgba target, float f) {
    // The result is always opaque, whatever the inputs' alpha.
    return Rgba{mix_channel(color.r, target.r, f), mix_channel(color.g, target.g, f),
                mix_channel(color.b, target.b, f), 255};
}

Rgba with_alpha(Rgba color, std::uint8_t alpha) {
    return Rgba{premultiply(color.r, alpha), premultiply(color.g, alpha), premultiply(color.b, alpha), alpha};
}

std::uint32_t to_draw_color(Rgba color) {
    // Same byte layout as the toolkit's IM_COL32: red in the lowest byte.
    const std::uint32_t r = unpremultiply(color.r, color.a);
    const std::uint32_t g = unpremultiply(color.g, color.a);
    const std::uint32_t b = unpremultiply(color.b, color.a);
    return r | (g << 8) | (b << 16) | (static_cast<std::uint32_t>(color.a) << 24);
}

}  // namespace qvn
