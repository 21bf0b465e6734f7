#include <gtest/gtest.h>

#include <filesystem>

#include "imgui.h"
#include "ui/headless_ui.hpp"

namespace qvn {
namespace {

TEST(FontSetTest, SizesAreEmSizesAndZoomRasterisesFiner) {
    HeadlessUi ui;
    const FontRef body = ui.services().fonts.get(kProportionalFamily, 13.5f);
    ASSERT_NE(body.font, nullptr);
    // Inter's line is taller than its em; the toolkit size carries that ratio.
    EXPECT_GT(body.size, 13.5f * 1.1f);
    EXPECT_LT(body.size, 13.5f * 1.4f);
    EXPECT_FLOAT_EQ(ui.services().fonts.get(kProportionalFamily, 27.0f).size, 2.0f * body.size);
    EXPECT_NE(ui.services().fonts.get(kBoldFamily, 13.5f).font, body.font);
    EXPECT_EQ(ui.services().fonts.get("no such family", 13.5f).font, body.font);
    const float pixels_at_1 = body.font->FontSize;

    ui.services().set_zoom(2.0f);
    ui.frame([] {});
    const FontRef zoomed = ui.services().fonts.get(kProportionalFamily, 13.5f);
    EXPECT_NEAR(zoomed.font->FontSize, 2.0f * pixels_at_1, 0.01f);
    EXPECT_FLOAT_EQ(zoomed.size, body.size);  // the same size in points
}

TEST(FontSetTest, FallbacksAddTheMissingScriptsToEveryTextFamily) {
    for (const auto& path : system_fallback_font_paths()) {
        if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    }
    HeadlessUi ui;
    const auto has = [&](const char* family, ImWchar c) {
        return ui.services().fonts.get(family, 13.5f).font->FindGlyphNoFallback(c) != nullptr;
    };
    EXPECT_FALSE(has(kProportionalFamily, 0x05D0));
    EXPECT_FALSE(has(kProportionalFamily, 0x4E2D));

    ui.services().replace_fonts(build_font_definitions(true));
    ui.frame([] {});
    EXPECT_TRUE(ui.services().fonts.has_fallbacks());
    for (const char* family : {kProportionalFamily, kBoldFamily, kDisplayFamily}) {
        EXPECT_TRUE(has(family, 'A')) << family;
        EXPECT_TRUE(has(family, 0x05D0)) << family;  // Hebrew alef
        EXPECT_TRUE(has(family, 0x0915)) << family;  // Devanagari ka
        EXPECT_TRUE(has(family, 0x4E2D)) << family;  // CJK "middle"
    }
    EXPECT_FALSE(has(kMonospaceFamily, 0x4E2D));
}

}  // namespace
}  // namespace qvn
