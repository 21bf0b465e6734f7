/*
 * Covers app_icon_pixel_size and AppIconCache. The cache calls the supplied upload callback once
 * per pair of theme flag and pixel size, and returns the stored handle on later calls with the
 * same pair. Uploaded pixels are the rendered logo with premultiplied alpha, named by theme.
 */
#include "logo/app_icon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "logo/logo.hpp"

namespace qvn {
namespace {

TEST(AppIcon, PixelSizeIsRoundedUpAndKeptBetween16And512) {
    struct Case {
        float points, pixels_per_point;
        int expected;
    };
    // Worked values: 28 × 1.25 is exactly 35. 28.2 rounds up to 29. 10 and 0 are raised to 16, 300
    // × 2 = 600 is capped at 512, and NaN falls back to 16.
    const Case cases[] = {
        {28.0f, 1.0f, 28}, {28.0f, 1.25f, 35}, {28.2f, 1.0f, 29}, {10.0f, 1.0f, 16},
        {0.0f, 1.0f, 16},  {300.0f, 2.0f, 512}, {NAN, 1.0f, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app_icon_pixel_size(c.points, c.pixels_per_point), c.expected) << c.points << " x " << c.pixels_per_point;
    }
}

struct Upload {
    std::string name;
    int width, height;
    std::vector<std::uint8_t> pixels;
};

TEST(AppIcon, UploadsOnePremultipliedTexturePerThemeAndSize) {
    std::vector<Upload> uploads;
    const TextureUpload upload = [&](const std::string& name, int width, int height, const std::uint8_t* rgba) {
        uploads.push_back({name, width, height, std::vector<std::uint8_t>(rgba, rgba + width * height * 4)});
        // Handles count up from 1 in upload order, so each returned handle shows which upload
        // served the call.
        return static_cast<TextureHandle>(uploads.size());
    };
    AppIconCache cache;
    EXPECT_EQ(cache.texture(false, 32, upload), 1u);
    EXPECT_EQ(cache.texture(true, 32, upload), 2u);
    EXPECT_EQ(cache.texture(false, 48, upload), 3u);
    EXPECT_EQ(cache.texture(false, 32, upload), 1u);  // cached
    EXPECT_EQ(cache.texture(true, 32, upload), 2u);
    ASSERT_EQ(uploads.size(), 3u);

    EXPECT_EQ(uploads[0].name, "app-icon-light");
    EXPECT_EQ(uploads[1].name, "app-icon-dark");
    EXPECT_EQ(uploads[2].width, 48);
    // The true flag selects kLogoDark, as the name app-icon-dark on uploads[1] confirms.
    auto expected = render_logo(32, kLogoDark);
    premultiply_rgba(expected);
    EXPECT_EQ(uploads[1].pixels, expected);
    // This proves premultiplication actually changed some pixels, so the equality check above is
    // not trivially true.
    EXPECT_NE(uploads[1].pixels, render_logo(32, kLogoDark));  // the edge really was premultiplied
}

}  // namespace
}  // namespace qvn
