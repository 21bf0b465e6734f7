#pragma once
// The program's logo, computed on demand: a squircle with a vertical gradient carrying a
// download arrow, three motion lines, a shadow (light) or glow (dark), a sheen and a rim.

#include <cstdint>
#include <vector>

namespace qvn {

// Variant 0 is the light logo; any other value draws the dark one.
inline constexpr int kLogoLight = 0;
inline constexpr int kLogoDark = 1;

// N x N pixels, rows from the top, RGBA with straight alpha; pixels outside the squircle are
// all zero. N = 0 (or less) gives an empty bitmap.
std::vector<std::uint8_t> render_logo(int size, int variant);

// Converts straight RGBA to premultiplied RGBA in place: each colour channel x alpha / 255,
// rounded to nearest. Fully opaque pixels stay as they are; fully transparent ones become zero.
void premultiply_rgba(std::vector<std::uint8_t>& rgba);

}  // namespace qvn
