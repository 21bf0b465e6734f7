#pragma once
// The font set: named font data and the families that list them in order of preference.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qvn {

inline constexpr const char* kProportionalFamily = "proportional";
inline constexpr const char* kMonospaceFamily = "monospace";
inline constexpr const char* kBoldFamily = "bold";
inline constexpr const char* kDisplayFamily = "display";
// The toolkit's own font, compiled into it; it has no bytes of ours.
inline constexpr const char* kToolkitDefaultFont = "toolkit-default";

struct FontData {
    // Empty for the toolkit's built-in font. Points either into the executable or into `owned`.
    std::span<const std::uint8_t> bytes;
    std::shared_ptr<const std::vector<std::uint8_t>> owned;
};

struct FontDefinitions {
    std::map<std::string, FontData> font_data;
    std::map<std::string, std::vector<std::string>> families;

    const std::vector<std::string>& family(std::string_view name) const;
};

// The toolkit's defaults: its built-in font as the proportional and the monospace family.
FontDefinitions default_font_definitions();

// The first name, then the defaults, then the fallbacks.
std::vector<std::string> font_family_list(const std::string& first, const std::vector<std::string>& defaults,
                                          const std::vector<std::string>& fallbacks);

// The system fonts that cover the scripts Inter lacks, in order: a wide sans (Hebrew, Arabic,
// ...), one for the Indic scripts, one for Chinese, Japanese and Korean.
std::vector<std::filesystem::path> system_fallback_font_paths();

// The embedded Inter families on top of the toolkit's defaults; with `load_system_fallbacks`
// the readable files of `fallback_paths` are added as "fallback-{position}" at the end of the
// proportional, "bold" and "display" families. Never fails: unreadable files are skipped.
FontDefinitions build_font_definitions(bool load_system_fallbacks,
                                       std::span<const std::filesystem::path> fallback_paths);
FontDefinitions build_font_definitions(bool load_system_fallbacks);

// Adds the readable files of `fallback_paths` as "fallback-{position}" at the end of the
// proportional, "bold" and "display" families; unreadable files are skipped.
void add_system_fallbacks(FontDefinitions& defs, std::span<const std::filesystem::path> fallback_paths);

// True when the text holds a character that Inter does not cover: U+0590..U+1DFF,
// U+2E80..U+FFEF or U+20000 and above.
bool text_needs_fallback_fonts(std::string_view utf8);

}  // namespace qvn
