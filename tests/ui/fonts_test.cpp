/*
 * Tests build_font_definitions, which lists each text family as an Inter face, then the toolkit
 * default, then any fallback fonts read from the given paths. Each fallback is named by its index
 * in the path list, so a missing file leaves a gap rather than renumbering the rest. Without the
 * flag no path is read. Also checks the embedded font headers and the code-point ranges that
 * text_needs_fallback_fonts uses to decide whether fallbacks are needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "ui/fonts/embedded_fonts.hpp"
#include "ui/fonts/fonts.hpp"

namespace qvn {
namespace {

using Names = std::vector<std::string>;

// Three fallback "font files"; `present` says which of them exist.
class FallbackFonts {
public:
    // Writes files only for the true entries but records every path, so each index matches its
    // position in `present`.
    explicit FallbackFonts(std::initializer_list<bool> present) {
        int i = 0;
        for (bool exists : present) {
            const auto path = dir_ / ("font" + std::to_string(i++) + ".ttf");
            // The contents are arbitrary non-empty bytes; the tests check only that a file exists
            // and that its data was read.
            if (exists) test::write_file(path, "font bytes " + path.filename().string());
            paths_.push_back(path);
        }
    }
    const std::vector<std::filesystem::path>& paths() const { return paths_; }

private:
    // Declared before `paths_`, so the directory exists when the constructor body writes into it.
    test::TempDir dir_{"qvn-fonts"};
    std::vector<std::filesystem::path> paths_;
};

TEST(FontsTest, WithoutFallbacksFamiliesAreInterThenTheToolkitDefaults) {
    const FontDefinitions defs = build_font_definitions(false);
    EXPECT_EQ(defs.family(kProportionalFamily), (Names{"inter", kToolkitDefaultFont}));
    EXPECT_EQ(defs.family(kBoldFamily), (Names{"inter-semibold", kToolkitDefaultFont}));
    EXPECT_EQ(defs.family(kDisplayFamily), (Names{"inter-display", kToolkitDefaultFont}));
    EXPECT_EQ(defs.family(kMonospaceFamily), default_font_definitions().family(kMonospaceFamily));
    // Without fallbacks no fallback data is added.
    EXPECT_EQ(defs.font_data.size(), 4u);
    // The embedded bytes are referred to in place, not copied: the data pointers are equal.
    EXPECT_EQ(defs.font_data.at("inter").bytes.data(), inter_regular_font().data());  // used in place
}

TEST(FontsTest, FallbacksKeepTheirPositionNumbersWhenAFileIsMissing) {
    const struct {
        std::initializer_list<bool> present;
        Names fallbacks;
    } cases[] = {
        {{true, true, true}, {"fallback-0", "fallback-1", "fallback-2"}},
        {{true, false, true}, {"fallback-0", "fallback-2"}},
        {{false, false, true}, {"fallback-2"}},
        {{false, false, false}, {}},
    };
    // With {true, false, true}, font1 is missing, so the names are fallback-0 and fallback-2.
    for (const auto& c : cases) {
        const FallbackFonts files(c.present);
        const FontDefinitions defs = build_font_definitions(true, files.paths());
        for (const auto& [family, first] : {std::pair{kProportionalFamily, "inter"}, std::pair{kBoldFamily, "inter-semibold"},
                                            std::pair{kDisplayFamily, "inter-display"}}) {
            Names expected{first, kToolkitDefaultFont};
            expected.insert(expected.end(), c.fallbacks.begin(), c.fallbacks.end());
            EXPECT_EQ(defs.family(family), expected);
        }
        for (const std::string& name : c.fallbacks) {
            ASSERT_TRUE(defs.font_data.contains(name));
            EXPECT_GT(defs.font_data.at(name).bytes.size(), 0u);
        }
        if (c.fallbacks.empty()) {
            // When no fallback file exists, the families match a build without the flag.
            EXPECT_EQ(defs.families, build_font_definitions(false).families);
        }
    }
}

TEST(FontsTest, WithoutTheFlagNoFileIsRead) {
    const FallbackFonts files({true, true, true});
    // Even with all three files present, a build without the flag matches one with no paths at
    // all.
    EXPECT_EQ(build_font_definitions(false, files.paths()).families, build_font_definitions(false).families);
}

TEST(FontsTest, EmbeddedFontsAreOpenTypeFiles) {
    for (auto font : {inter_regular_font(), inter_semibold_font(), inter_display_semibold_font()}) {
        ASSERT_GT(font.size(), 100000u);
        // "OTTO" is the OpenType signature for fonts with CFF outlines.
        EXPECT_EQ(std::string(font.begin(), font.begin() + 4), "OTTO");
    }
}

// Needing fallbacks means a code point from U+0590 up to U+FFEF, or U+20000 and above as in the
// CJK extension case. Emoji at U+1F600, empty text and an invalid byte (decoded as U+FFFD) do not
// count.
TEST(FontsTest, FallbackNeedIsDecidedByCodePointRanges) {
    const struct {
        const char* text;
        bool needs;
    } cases[] = {
        {"report-2024.pdf", false},
        {"", false},
        {"broken-\x80.zip", false},                            // a stray byte: U+FFFD, outside the ranges
        {"\xce\x91\xce\xbb\xcf\x86\xce\xb1", false},          // Greek
        {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", false},  // Cyrillic, below U+0590
        {"\xe2\x80\xa6 \xc2\xb7 \xe2\x80\x94", false},        // ellipsis, middle dot, dash
        {"\xd7\x90", true},                                    // U+05D0 Hebrew alef
        {"\xd8\xb9", true},                                    // Arabic
        {"\xe0\xa4\x95", true},                                // Devanagari
        {"\xe4\xb8\xad.zip", true},                            // CJK ideograph
        {"\xef\xbf\xaf", true},                                // U+FFEF, last of the range
        {"\xef\xbf\xb0", false},                               // U+FFF0
        {"\xf0\xa0\x80\x80", true},                            // U+20000
        {"\xf0\x9f\x98\x80", false},                           // U+1F600 emoji
    };
    for (const auto& c : cases) EXPECT_EQ(text_needs_fallback_fonts(c.text), c.needs) << c.text;
}

}  // namespace
}  // namespace qvn
