#pragma once
// The font families baked into the toolkit's atlas at the window's pixel density. Sizes are in
// points per em; a looked-up font carries the toolkit size (line height) that gives that em size.
//
// The atlas holds every character the Inter cuts have, and besides those the characters that the
// interface has noted as shown, each from the first font of its family that has it. A noted
// character that no loaded font has brings in the system fallback fonts, once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/fonts/font_coverage.hpp"
#include "ui/fonts/fonts.hpp"

struct ImFont;
struct ImFontAtlas;

namespace qvn {

struct FontRef {
    ImFont* font = nullptr;
    float size = 0.0f;  // the size to hand to the toolkit's text calls, in points
};

class FontSet {
public:
    FontSet();

    // Replaces the atlas's fonts with the families of `defs`, rasterised for `pixels_per_point`.
    // The atlas is built (pixels ready) but not uploaded. Keeps `defs` alive for the atlas.
    void install(ImFontAtlas& atlas, FontDefinitions defs, float pixels_per_point);

    // The same in steps, for the window between frames: new definitions, then the characters
    // noted since the last build, then the build itself.
    void set_definitions(FontDefinitions defs);
    // Looks up the characters noted since the last call; true when one of them needs a rebuild
    // (some font has it and the atlas does not). Loads the system fallbacks at the first character
    // that no loaded font has.
    bool take_new_characters();
    void build(ImFontAtlas& atlas, float pixels_per_point);
    // While nothing is drawn (a window not made yet) the frames only lay text out: the atlas then
    // holds the printable ASCII characters alone, which it builds many times faster.
    void set_ascii_only(bool ascii_only) { ascii_only_ = ascii_only; }

    // Notes the characters of a text the interface shows. One bit test per character once a
    // character is known; true when a character new to this set waits for take_new_characters().
    bool note_text(std::string_view utf8);

    // Where the system fallback fonts are read from (default: system_fallback_font_paths()).
    void set_fallback_paths(std::vector<std::filesystem::path> paths) { fallback_paths_ = std::move(paths); }

    // The family at `size` points per em; an unknown family gives the proportional one.
    FontRef get(std::string_view family, float size) const;
    const FontDefinitions& definitions() const { return defs_; }
    bool has_fallbacks() const;
    std::size_t build_count() const { return build_count_; }

private:
    struct Baked {
        std::string family;
        ImFont* font = nullptr;
        float height_per_em = 1.0f;
    };

    bool covered_by_a_font(char32_t c) const;

    FontDefinitions defs_;
    std::vector<Baked> baked_;
    std::vector<std::filesystem::path> fallback_paths_;
    std::map<std::string, CodepointSet> coverage_;  // of each font data entry
    CodepointSet inter_;       // what the first fonts of the text families have: always baked
    CodepointSet noted_;       // every character noted
    CodepointSet unresolved_;  // noted, not in inter_, not yet looked up in the loaded fonts
    CodepointSet extra_;       // noted characters beyond inter_ that a loaded font has
    std::vector<std::uint16_t> ranges_;           // the atlas reads these while it builds
    std::vector<std::uint16_t> fallback_ranges_;
    bool fallbacks_tried_ = false;
    bool ascii_only_ = false;
    std::size_t build_count_ = 0;
};

}  // namespace qvn
