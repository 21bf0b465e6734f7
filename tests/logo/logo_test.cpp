#include "logo/logo.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvn {
namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
};

Pixel pixel_at(const std::vector<std::uint8_t>& bitmap, int size, int column, int row) {
    const std::size_t at = (static_cast<std::size_t>(row) * size + column) * 4;
    return {bitmap[at], bitmap[at + 1], bitmap[at + 2], bitmap[at + 3]};
}

// A pixel at a point given in unit coordinates of the logo (0..1 across, y downwards).
Pixel pixel_at_unit(const std::vector<std::uint8_t>& bitmap, int size, float x, float y) {
    return pixel_at(bitmap, size, static_cast<int>(x * size), static_cast<int>(y * size));
}

class LogoBySize : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LogoBySize, CornersAreFullyTransparentAndTheMiddleIsOpaque) {
    const auto [size, variant] = GetParam();
    const auto bitmap = render_logo(size, variant);
    ASSERT_EQ(bitmap.size(), static_cast<std::size_t>(size) * size * 4);
    for (const auto& [column, row] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        const Pixel p = pixel_at(bitmap, size, column, row);
        EXPECT_EQ((std::vector<int>{p.r, p.g, p.b, p.a}), (std::vector<int>{0, 0, 0, 0}))
            << "corner " << column << "," << row;
    }
    EXPECT_EQ(pixel_at(bitmap, size, size / 2, size / 2).a, 255);
    // The squircle reaches 0.06 from each side, so the middle of each edge is transparent
    // and a point just inside it is opaque.
    EXPECT_EQ(pixel_at(bitmap, size, size / 2, 0).a, 0);
    EXPECT_EQ(pixel_at_unit(bitmap, size, 0.5f, 0.1f).a, 255);
}

INSTANTIATE_TEST_SUITE_P(SizesAndVariants, LogoBySize,
                         testing::Combine(testing::Values(16, 32, 64, 65, 256), testing::Values(0, 1)));

TEST(Logo, ArrowIsBlueOnALightOrDarkBackground) {
    constexpr int kSize = 128;
    const auto light = render_logo(kSize, kLogoLight);
    const auto dark = render_logo(kSize, kLogoDark);

    // Middle of the arrow's shaft.
    for (const auto* bitmap : {&light, &dark}) {
        const Pixel shaft = pixel_at_unit(*bitmap, kSize, 0.53f, 0.4f);
        EXPECT_GT(shaft.b, 200);
        EXPECT_GT(shaft.b, shaft.r + 60);
    }
    // Open background right of the arrow, clear of shadow, sheen and rim.
    const Pixel light_background = pixel_at_unit(light, kSize, 0.85f, 0.7f);
    const Pixel dark_background = pixel_at_unit(dark, kSize, 0.85f, 0.7f);
    EXPECT_GT(light_background.r, 200);
    EXPECT_LT(dark_background.r, 60);
    EXPECT_EQ(light_background.a, 255);
    EXPECT_EQ(dark_background.a, 255);
}

TEST(Logo, AnyNonZeroVariantIsDark) {
    EXPECT_EQ(render_logo(40, 2), render_logo(40, kLogoDark));
    EXPECT_EQ(render_logo(40, -1), render_logo(40, kLogoDark));
    EXPECT_NE(render_logo(40, kLogoLight), render_logo(40, kLogoDark));
}

TEST(Logo, SixtyFourPixelsUseSixteenSamplesAndSixtyFiveUseFour) {
    // With 4 x 4 samples every edge coverage is a multiple of 1/16 for samples fully in or out;
    // the fine grid yields more distinct partial alphas along the edge than the coarse one.
    auto distinct_edge_alphas = [](int size) {
        const auto bitmap = render_logo(size, kLogoLight);
        std::vector<bool> seen(256, false);
        int count = 0;
        for (std::size_t i = 3; i < bitmap.size(); i += 4) {
            const std::uint8_t a = bitmap[i];
            if (a != 0 && a != 255 && !seen[a]) {
                seen[a] = true;
                ++count;
            }
        }
        return count;
    };
    EXPECT_GT(distinct_edge_alphas(64), distinct_edge_alphas(65));
}

TEST(Logo, EmptySizeGivesAnEmptyBitmap) {
    EXPECT_TRUE(render_logo(0, kLogoLight).empty());
    EXPECT_TRUE(render_logo(-3, kLogoDark).empty());
}

TEST(Premultiply, ScalesColourByAlphaRoundedToNearest) {
    struct Case {
        std::vector<std::uint8_t> straight, premultiplied;
    };
    const Case cases[] = {
        {{200, 100, 50, 255}, {200, 100, 50, 255}},  // opaque: unchanged
        {{200, 100, 50, 128}, {100, 50, 25, 128}},   // 25600/255 = 100.4, 6400/255 = 25.1
        {{255, 1, 3, 127}, {127, 0, 1, 127}},        // 127/255 = 0.498 rounds down, 381/255 = 1.49
        {{9, 9, 9, 0}, {0, 0, 0, 0}},                // transparent edge pixel carries no light
    };
    for (const auto& c : cases) {
        auto pixels = c.straight;
        premultiply_rgba(pixels);
        EXPECT_EQ(pixels, c.premultiplied);
    }
}

}  // namespace
}  // namespace qvn
