/*
 * Checks the colour helpers that other UI code relies on: mixing one colour toward another,
 * applying an opacity, and packing a colour for the draw lists. Each test runs a table of cases,
 * and the stream output on a mismatch prints the channels that were actually produced.
 */
#include <gtest/gtest.h>

#include "ui/painting/color.hpp"

namespace qvn {
namespace {

// Each channel moves from `from` toward `to` by the fraction and then drops its fraction part; for
// example, the red channel of the first case goes 30 + (245 - 30) * 0.06 = 42.9, which becomes 42.
TEST(ColorTest, MixingMovesEachChannelAndTruncates) {
    const struct {
        Rgba from, to;
        float f;
        Rgba expected;
    } cases[] = {
        {rgb_hex(0x1e1e22), rgb_hex(0xf5f5f7), 0.06f, rgb_hex(0x2a2a2e)},
        {rgb_hex(0x1e1e22), rgb_hex(0xf5f5f7), 0.12f, rgb_hex(0x37373b)},
        {rgb_hex(0x0a84ff), kBlack, 0.15f, rgb_hex(0x0870d8)},  // 132*0.85 = 112.2 -> 112
        {rgb_hex(0x102030), kWhite, 0.0f, rgb_hex(0x102030)},
        {rgb_hex(0x102030), kWhite, 1.0f, kWhite},
        {rgb_hex(0x102030), kWhite, 2.0f, kWhite},  // clamped
        {with_alpha(kWhite, 10), kBlack, 0.0f, Rgba{10, 10, 10, 255}},  // alpha becomes 255
    };
    for (const auto& c : cases) {
        const Rgba got = mix_toward(c.from, c.to, c.f);
        EXPECT_EQ(got, c.expected) << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

TEST(ColorTest, OpacityPremultipliesWithRounding) {
    const struct {
        Rgba color;
        std::uint8_t alpha;
        Rgba expected;
    } cases[] = {
        {kBlack, 35, Rgba{0, 0, 0, 35}},
        {kWhite, 17, Rgba{17, 17, 17, 17}},
        {rgb_hex(0x1d1d1f), 20, Rgba{2, 2, 2, 20}},     // 29*20/255 = 2.27
        {rgb_hex(0xf5f5f7), 20, Rgba{19, 19, 19, 20}},  // 245*20/255 = 19.2
        {rgb_hex(0x808080), 255, rgb_hex(0x808080)},
        {rgb_hex(0xff0000), 0, Rgba{0, 0, 0, 0}},
        {rgb_hex(0x0000ff), 127, Rgba{0, 0, 127, 127}},
    };
    for (const auto& c : cases) EXPECT_EQ(with_alpha(c.color, c.alpha), c.expected);
}

TEST(ColorTest, DrawColourIsStraightAlpha) {
    // The draw lists blend straight alpha, so a premultiplied white at 17 is sent as white at 17.
    EXPECT_EQ(to_draw_color(Rgba{17, 17, 17, 17}), 0x11ffffffu);
    EXPECT_EQ(to_draw_color(rgb_hex(0x123456)), 0xff563412u);
    EXPECT_EQ(to_draw_color(Rgba{0, 0, 0, 0}), 0u);
    // Packing puts alpha in the top byte, then blue, green and red, and undoes the premultiply
    // with rounding, so a channel can come back one below where it started.
    EXPECT_EQ(to_draw_color(with_alpha(rgb_hex(0x0a84ff), 128)), 0x80ff830au);  // 132 -> 66 -> 131
}

}  // namespace
}  // namespace qvn
