#pragma once
// The font families baked into the toolkit's atlas at the window's pixel density. Sizes are in
// points per em; a looked-up font carries the toolkit size (line height) that gives that em size.

#include <string>
#include <string_view>
#include <vector>

#include "ui/fonts.hpp"

struct ImFont;
struct ImFontAtlas;

namespace qvn {

struct FontRef {
    ImFont* font = nullptr;
    float size = 0.0f;  // the size to hand to the toolkit's text calls, in points
};

class FontSet {
public:
    // Replaces the atlas's fonts with the families of `defs`, rasterised for `pixels_per_point`.
    // The atlas is built (pixels ready) but not uploaded. Keeps `defs` alive for the atlas.
    void install(ImFontAtlas& atlas, FontDefinitions defs, float pixels_per_point);

    // The family at `size` points per em; an unknown family gives the proportional one.
    FontRef get(std::string_view family, float size) const;
    const FontDefinitions& definitions() const { return defs_; }
    bool has_fallbacks() const;

private:
    struct Baked {
        std::string family;
        ImFont* font = nullptr;
        float height_per_em = 1.0f;
    };

    FontDefinitions defs_;
    std::vector<Baked> baked_;
};

}  // namespace qvn
