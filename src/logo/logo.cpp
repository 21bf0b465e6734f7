/*
 * Rasterizes the logo from signed distances in unit coordinates, with x and y from 0 to 1 and y
 * pointing down. The shapes are a squircle outline, an arrow built from four capsules, and three
 * motion-line capsules. render_logo takes several samples inside each pixel and asks shade for a
 * colour and an edge coverage at each. It averages the colours weighted by coverage and turns the
 * total coverage into alpha. premultiply_rgba converts that straight-alpha result for blending.
 */
#include "logo/logo.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace qvn {
namespace {

// Single precision throughout: the constants and truncations below reproduce the bitmap to the
// byte only when every step rounds as float arithmetic does.
struct Vec3 {
    float r, g, b;
};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float mix(float a, float b, float t) { return a + (b - a) * t; }

Vec3 mix(Vec3 a, Vec3 b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }

constexpr Vec3 kWhite{1.0f, 1.0f, 1.0f};

// Distance from (x, y) to the segment A-B minus the radius: negative inside the capsule.
float capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax;
    const float py = y - ay;
    const float dx = bx - ax;
    const float dy = by - ay;
    // t is where the closest point lies along A-B, as a fraction of the segment. Clamping it makes
    // points beyond either end measure to that endpoint.
    const float t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    const float ex = px - dx * t;
    const float ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey) - r;
}

float arrow_distance(float x, float y) {
    // The shaft runs vertically from y 0.2 to 0.57. Both head strokes meet at (0.53, 0.62), and
    // the base bar lies at y 0.78.
    const float shaft = capsule(x, y, 0.53f, 0.2f, 0.53f, 0.57f, 0.05f);
    const float left = capsule(x, y, 0.35f, 0.44f, 0.53f, 0.62f, 0.05f);
    const float right = capsule(x, y, 0.71f, 0.44f, 0.53f, 0.62f, 0.05f);
    const float base = capsule(x, y, 0.33f, 0.78f, 0.73f, 0.78f, 0.04f);
    // Taking the minimum of the distances gives the union of the four capsules.
    return std::min(std::min(shaft, left), std::min(right, base));
}

float motion_lines_distance(float x, float y) {
    const float top = capsule(x, y, 0.19f, 0.32f, 0.31f, 0.32f, 0.025f);
    const float middle = capsule(x, y, 0.13f, 0.46f, 0.25f, 0.46f, 0.025f);
    const float bottom = capsule(x, y, 0.19f, 0.6f, 0.31f, 0.6f, 0.025f);
    return std::min(top, std::min(middle, bottom));
}

// Signed distance to the squircle's edge, negative inside.
float squircle_distance(float x, float y) {
    // Dividing by 0.44, the squircle's half-width, puts its edge at q = 1; the exponent 5 squares
    // off the corners. Multiplying back by 0.44 returns unit distances. Example: (0.94, 0.5) gives
    // ax 1, ay 0, q 1, distance 0.
    const float ax = std::abs(x - 0.5f) / 0.44f;
    const float ay = std::abs(y - 0.5f) / 0.44f;
    const float q = std::pow(std::pow(ax, 5.0f) + std::pow(ay, 5.0f), 1.0f / 5.0f);
    return (q - 1.0f) * 0.44f;
}

// kEdge is one pixel at 512. kFeather is 2.4 such pixels and kHalfFeather is half of it.
constexpr float kEdge = 1.0f / 512.0f;
constexpr float kHalfFeather = 0.00234375f;
constexpr float kFeather = 0.0046875f;

struct Sample {
    Vec3 colour;
    float coverage;
};

Sample shade(float x, float y, bool dark) {
    const float m = squircle_distance(x, y);
    // Samples more than kEdge outside the squircle contribute nothing.
    if (m > kEdge) {
        return {{0.0f, 0.0f, 0.0f}, 0.0f};
    }

    // tb runs from 0 at y 0.06 to 1 at y 0.94, the squircle's top and bottom.
    const float tb = clamp01((y - 0.06f) / 0.88f);
    Vec3 colour = dark ? Vec3{0.2f - 0.14f * tb, 0.21f - 0.145f * tb, 0.24f - 0.16f * tb}
                       : Vec3{1.0f - 0.12f * tb, 1.0f - 0.09f * tb, 1.0f - 0.04f * tb};

    const float arrow = arrow_distance(x, y);
    // The light logo samples the arrow 0.018 higher, which places its shadow below the arrow. The
    // dark logo uses the arrow in place as a glow.
    const float ds = dark ? arrow : arrow_distance(x, y - 0.018f);
    // k falls from 1 at the arrow's edge to 0 at 0.045 outside. It is then squared and scaled to
    // at most 0.35 (dark) or 0.16 (light).
    float k = clamp01(1.0f - std::max(ds, 0.0f) / 0.045f);
    k = dark ? k * k * 0.35f : std::min(1.0f, k * k * 0.16f);
    colour = mix(colour, dark ? Vec3{0.1f, 0.45f, 1.0f} : Vec3{0.05f, 0.18f, 0.45f}, k);

    const float g = clamp01((y - 0.18f) / 0.64f);
    const Vec3 arrow_colour = dark ? Vec3{mix(0.45f, 0.16f, g), mix(0.78f, 0.52f, g), 1.0f}
                                   : Vec3{mix(0.2f, 0.0f, g), mix(0.62f, 0.4f, g), 1.0f - 0.04f * g};

    // The motion lines blend in at most 45% of the arrow colour. They are antialiased across
    // kFeather, so the blend is half strength exactly on their edge.
    const float ql = 0.45f * clamp01((kHalfFeather - motion_lines_distance(x, y)) / kFeather);
    colour = mix(colour, arrow_colour, ql);

    // h is 1 at kHalfFeather inside the arrow and 0 at kHalfFeather outside.
    const float h = clamp01((kHalfFeather - arrow) / kFeather);
    if (h > 0.0f) {
        // The whitening e is strongest at the arrow's edge and fades to none 0.05 inside. It is
        // 0.18 in the upper half and 0.08 in the lower.
        const float e = (1.0f - clamp01(arrow / -0.05f)) * (y < 0.5f ? 0.18f : 0.08f);
        colour = mix(colour, mix(arrow_colour, kWhite, e), h);
    }

    // The sheen is zero below y 0.42 and reaches 1 at y 0.06; squaring it makes the rise gentle.
    const float sheen = clamp01((0.42f - y) / 0.36f);
    colour = mix(colour, kWhite, std::min(1.0f, sheen * sheen * (dark ? 0.07f : 0.12f)));

    // The rim is a band 0.012 wide inside the edge. v runs from 0 at its inner side to 1 at the
    // edge and is cut to 40% in the lower half.
    if (m > -0.012f) {
        float v = clamp01(m / 0.012f + 1.0f);
        if (y >= 0.5f) {
            v *= 0.4f;
        }
        if (dark) {
            colour = mix(colour, kWhite, clamp01(0.22f * v));
        } else {
            colour = mix(colour, kWhite, clamp01(0.55f * v));
            if (m > -0.006f) {
                // A thin darker outline just inside the edge.
                colour = mix(colour, Vec3{0.55f, 0.62f, 0.74f}, clamp01(m / 0.006f + 1.0f) * (0.15f + 0.35f * y));
            }
        }
    }

    // Coverage spans 1/256 of the width, ending at kEdge. m = kEdge gives 0, m = −1/512 gives 1,
    // and m = 0 gives 0.5.
    return {colour, clamp01((kEdge - m) * 256.0f)};
}

// Truncation, not rounding: 254.9 becomes 254.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::floor(v), 0.0f, 255.0f)); }

}  // namespace

std::vector<std::uint8_t> render_logo(int size, int variant) {
    if (size <= 0) {
        return {};
    }
    const auto n = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> pixels(n * n * 4, 0);
    const bool dark = variant != kLogoLight;
    // Small sizes take 16 samples per pixel and larger ones 4. For example, 64 pixels uses 4 × 4
    // and 65 uses 2 × 2.
    const int per_axis = size < 65 ? 4 : 2;
    const float samples = static_cast<float>(per_axis * per_axis);
    const float fsize = static_cast<float>(size);
    const float fper = static_cast<float>(per_axis);

    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            float sum_r = 0.0f, sum_g = 0.0f, sum_b = 0.0f, sum_cov = 0.0f;
            for (int i = 0; i < per_axis; ++i) {
                // Sample centres sit at (i + 0.5) / per_axis inside the pixel, for example 0.125,
                // 0.375, 0.625 and 0.875 with four per axis.
                const float y = ((static_cast<float>(i) + 0.5f) / fper + static_cast<float>(row)) / fsize;
                for (int j = 0; j < per_axis; ++j) {
                    const float x = ((static_cast<float>(j) + 0.5f) / fper + static_cast<float>(column)) / fsize;
                    const Sample s = shade(x, y, dark);
                    sum_r += s.coverage * s.colour.r;
                    sum_g += s.coverage * s.colour.g;
                    sum_b += s.coverage * s.colour.b;
                    sum_cov += s.coverage;
                }
            }
            // A pixel with no coverage keeps its zero bytes, which also avoids dividing by zero
            // below.
            if (sum_cov <= 0.0f) {
                continue;
            }
            std::uint8_t* px = &pixels[(static_cast<std::size_t>(row) * n + static_cast<std::size_t>(column)) * 4];
            // Dividing by the coverage keeps edge pixels at full colour strength; the coverage
            // goes into alpha alone.
            px[0] = to_byte(255.0f * sum_r / sum_cov);
            px[1] = to_byte(255.0f * sum_g / sum_cov);
            px[2] = to_byte(255.0f * sum_b / sum_cov);
            px[3] = to_byte(255.0f * sum_cov / samples);
        }
    }
    return pixels;
}

void premultiply_rgba(std::vector<std::uint8_t>& rgba) {
    // A trailing group of fewer than four bytes is left untouched.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 255) {
            continue;
        }
        // An edge pixel whose coverage rounds to alpha 0 may still carry colour; premultiplied,
        // it must be black or it would add light wherever it is blended.
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding 127 rounds to nearest. For example, 200 at alpha 128 gives (25600 + 127) /
            // 255 = 100.
            rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * alpha + 127) / 255);
        }
    }
}

}  // namespace qvn
