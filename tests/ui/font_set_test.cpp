/*
 * Tests the FontSet owned by HeadlessUi's services. Sizes are asked for in em and mapped to the
 * toolkit's line-based size. Zoom rasterises glyphs at more pixels while the size in points stays
 * the same. Fallback fonts add scripts to the proportional, bold and display families but not to
 * monospace. Text noted during a frame leads to an atlas rebuild between frames, and only when
 * some font has characters the atlas lacks; fallback files are looked for once. Font and zoom
 * changes take effect at the next ui.frame, which is why each change is followed by one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "imgui.h"
#include "support/temp_dir.hpp"
#include "ui/fonts/font_coverage.hpp"
#include "ui/window/headless_ui.hpp"

namespace qvn {
namespace {

TEST(FontSetTest, SizesAreEmSizesAndZoomRasterisesFiner) {
    HeadlessUi ui;
    const FontRef body = ui.services().fonts.get(kProportionalFamily, 13.5f);
    ASSERT_NE(body.font, nullptr);
    // Inter's line is taller than its em; the toolkit size carries that ratio.
    EXPECT_GT(body.size, 13.5f * 1.1f);
    EXPECT_LT(body.size, 13.5f * 1.4f);
    // The mapping is linear: 27 em is twice 13.5 em, so the toolkit size doubles too.
    EXPECT_FLOAT_EQ(ui.services().fonts.get(kProportionalFamily, 27.0f).size, 2.0f * body.size);
    EXPECT_NE(ui.services().fonts.get(kBoldFamily, 13.5f).font, body.font);
    // An unknown family gets the proportional font rather than null.
    EXPECT_EQ(ui.services().fonts.get("no such family", 13.5f).font, body.font);
    const float pixels_at_1 = body.font->FontSize;

    // The zoom applies at the next frame, when the atlas is rebuilt at twice the pixel size.
    ui.services().set_zoom(2.0f);
    ui.frame([] {});
    const FontRef zoomed = ui.services().fonts.get(kProportionalFamily, 13.5f);
    EXPECT_NEAR(zoomed.font->FontSize, 2.0f * pixels_at_1, 0.01f);
    EXPECT_FLOAT_EQ(zoomed.size, body.size);  // the same size in points
}

TEST(FontSetTest, FallbacksAddTheMissingScriptsToEveryTextFamily) {
    // Relies on the system fallback fonts being installed, and names the script that installs them
    // when one is missing.
    for (const auto& path : system_fallback_font_paths()) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: scripts/install-deps installs it";
    }
    HeadlessUi ui;
    const auto has = [&](const char* family, ImWchar c) {
        return ui.services().fonts.get(family, 13.5f).font->FindGlyphNoFallback(c) != nullptr;
    };
    // Inter alone has neither Hebrew nor CJK glyphs.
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
    // The monospace family gets no fallbacks, so CJK stays missing there.
    EXPECT_FALSE(has(kMonospaceFamily, 0x4E2D));
}

// Names that the list and the dialogs show: every character gets a glyph in every text family,
// from Inter or from a fallback font.
TEST(FontSetTest, EveryNotedCharacterGetsAGlyphInEveryTextFamily) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"decomposed accents (NFD)", "Cafe\u0301 A\u0300 n\u0303o.zip"},
        {"Hangul", "\uD55C\uAD6D\uC5B4 \uBB38\uC11C.pdf"},
        {"Traditional Chinese", "\u7E41\u9AD4\u4E2D\u6587\u6A94\u6848.zip"},
        {"Devanagari", "\u0939\u093F\u0928\u094D\u0926\u0940 \u0926\u0938\u094D\u0924\u093E\u0935\u0947\u091C\u093C"},
        {"symbols", "\u2460 \u2713 \u2318 \u2192 \u2026 \u00B7 \u2605"},
    };
    HeadlessUi ui;
    // Only noting the texts before a frame brings in their glyphs; no replace_fonts call is made
    // here.
    for (const auto& c : cases) ui.services().note_text(c.text);
    ui.frame([] {});
    for (const auto& c : cases) {
        // Every code point is checked, including the combining marks of the decomposed accents.
        for_each_code_point(c.text, [&](char32_t ch) {
            for (const char* family : {kProportionalFamily, kBoldFamily, kDisplayFamily}) {
                const ImFont* font = ui.services().fonts.get(family, 13.5f).font;
                EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(ch)), nullptr)
                    << c.name << ": U+" << std::hex << static_cast<unsigned>(ch) << " in " << family;
            }
        });
    }
}

TEST(FontSetTest, AtlasIsRebuiltBetweenFramesOnlyForNewCharactersThatAFontHas) {
    HeadlessUi ui;
    FontSet& fonts = ui.services().fonts;
    // Taken after construction, which already built the atlas, so only later rebuilds are counted.
    const std::size_t builds = fonts.build_count();
    const auto frame_noting = [&](std::vector<const char*> texts) {
        ui.frame([&] {
            for (const char* text : texts) ui.services().note_text(text);
        });
    };

    frame_noting({"report-2024.pdf", "\u2460 \u2713"});  // Inter has them all
    ui.frame([] {});
    EXPECT_EQ(fonts.build_count(), builds);
    // Nothing new was noted, so no rebuild happened and no repaint was asked for.
    EXPECT_FALSE(ui.services().repaint.repaint_requested());

    frame_noting({"\uD55C\uAD6D", "\u7E41\u9AD4"});  // two new scripts in one frame
    // The rebuild waits until after the noting frame, so a repaint is asked for to draw the glyphs
    // in the next one.
    EXPECT_TRUE(ui.services().repaint.repaint_requested());  // the next frame shows them
    ui.frame([] {});
    // Two new scripts noted in one frame cause a single rebuild.
    EXPECT_EQ(fonts.build_count(), builds + 1);

    frame_noting({"\uD55C\uAD6D", "\u7E41\u9AD4", "report-2024.pdf"});  // nothing new
    ui.frame([] {});
    // Neither character is in any loaded font, so noting them adds nothing to build.
    frame_noting({"\u0378\uE000"});  // characters no font has: nothing to rebuild for
    ui.frame([] {});
    EXPECT_EQ(fonts.build_count(), builds + 1);
    EXPECT_NE(fonts.get(kProportionalFamily, 13.5f).font->FindGlyphNoFallback(0xD55C), nullptr);
}

// The fallback file appears only after the first lookup. A later note of another Hangul character
// does not look again, so the new file is never loaded.
TEST(FontSetTest, FallbackFontsAreLookedForOnlyOnce) {
    test::TempDir dir{"qvn-fallbacks"};
    const std::filesystem::path late = dir / "late.ttf";
    HeadlessUi ui;
    FontSet& fonts = ui.services().fonts;
    fonts.set_fallback_paths({late});
    ui.services().note_text("\u2460 \uD55C");  // Hangul: not in Inter, and no fallback file yet
    ui.frame([] {});
    EXPECT_FALSE(fonts.has_fallbacks());

    std::filesystem::copy_file(system_fallback_font_paths().at(2), late);
    ui.services().note_text("\uAD6D");
    ui.frame([] {});
    EXPECT_FALSE(fonts.has_fallbacks());
    // Even the Hangul character noted after the file was copied has no glyph.
    EXPECT_EQ(fonts.get(kProportionalFamily, 13.5f).font->FindGlyphNoFallback(0xAD6D), nullptr);
}

}  // namespace
}  // namespace qvn
