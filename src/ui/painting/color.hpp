#pragma once
// 8-bit sRGB colours. A colour with an alpha below 255 holds premultiplied channels, so the same
// value means the same thing whether it is blended or compared.

#include <cstdint>

namespace qvn {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Rgba&) const = default;
};

// An opaque colour from 0xRRGGBB.
constexpr Rgba rgb_hex(std::uint32_t hex) {
    return Rgba{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                static_cast<std::uint8_t>(hex), 255};
}

inline constexpr Rgba kWhite = rgb_hex(0xffffff);
inline constexpr Rgba kBlack = rgb_hex(0x000000);

// Moves each of red, green and blue the fraction `f` toward `target` (single precision, clamped
// and truncated); the result is opaque.
Rgba mix_toward(Rgba color, Rgba target, float f);

// The colour at opacity `alpha`: channels premultiplied by alpha/255, rounded to nearest.
Rgba with_alpha(Rgba color, std::uint8_t alpha);

// The straight-alpha 32-bit value the GUI toolkit's draw lists take (they blend with straight
// alpha), from a premultiplied colour.
std::uint32_t to_draw_color(Rgba color);

}  // namespace qvn
