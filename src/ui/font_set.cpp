#include "ui/font_set.hpp"

#include <array>
#include <cmath>

#include "imgui.h"
#include "stb_truetype.h"

namespace qvn {
namespace {

// Each family is rasterised once, at the size it is mostly drawn at; other sizes scale it.
struct FamilyBake {
    const char* family;
    float em_size;
};
constexpr std::array<FamilyBake, 4> kBakes{{
    {kProportionalFamily, 13.5f},
    {kBoldFamily, 13.5f},
    {kDisplayFamily, 22.0f},
    {kMonospaceFamily, 12.0f},
}};

// Latin with its extensions, Greek, Cyrillic, punctuation, currency, arrows, shapes and dingbats
// (the check and cross marks of test results).
constexpr std::array<ImWchar, 23> kMainRanges{0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x1E00, 0x1EFF,
                                              0x2000, 0x206F, 0x20A0, 0x20CF, 0x2100, 0x21FF, 0x2200, 0x22FF,
                                              0x2500, 0x25FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0};

// What the fallbacks add: the scripts from Hebrew to the Indic ones, and CJK punctuation, kana
// and the common ideographs (the whole CJK block would make the atlas too large).
const ImWchar* fallback_ranges(ImFontAtlas& atlas) {
    static const std::vector<ImWchar> ranges = [&atlas] {
        std::vector<ImWchar> r{0x0590, 0x1DFF};
        const ImWchar* cjk = atlas.GetGlyphRangesChineseSimplifiedCommon();
        for (; *cjk != 0; ++cjk) r.push_back(*cjk);
        r.push_back(0);
        return r;
    }();
    return ranges.data();
}

// Line height per em of a font file: the toolkit sizes fonts by line height, the program by em.
float height_per_em(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 1.0f;
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) return 1.0f;
    const float per_em = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    const float per_height = stbtt_ScaleForPixelHeight(&info, 1.0f);
    return per_height > 0.0f ? per_em / per_height : 1.0f;
}

ImFont* add_font(ImFontAtlas& atlas, const FontData& data, float em_pixels, bool merge, const ImWchar* ranges) {
    ImFontConfig config;
    config.MergeMode = merge;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;
    config.OversampleV = 1;
    if (data.bytes.empty()) {
        config.SizePixels = std::round(em_pixels);
        return atlas.AddFontDefault(&config);
    }
    config.SizePixels = em_pixels * height_per_em(data.bytes);
    // The atlas only reads the bytes: ownership stays with the definitions.
    void* bytes = const_cast<std::uint8_t*>(data.bytes.data());
    return atlas.AddFontFromMemoryTTF(bytes, static_cast<int>(data.bytes.size()), config.SizePixels, &config, ranges);
}

}  // namespace

void FontSet::install(ImFontAtlas& atlas, FontDefinitions defs, float pixels_per_point) {
    atlas.Clear();
    baked_.clear();
    defs_ = std::move(defs);
    for (const FamilyBake& bake : kBakes) {
        const std::vector<std::string>& names = defs_.family(bake.family);
        ImFont* font = nullptr;
        float ratio = 1.0f;
        for (const std::string& name : names) {
            const auto it = defs_.font_data.find(name);
            if (it == defs_.font_data.end()) continue;
            const bool first = font == nullptr;
            const ImWchar* ranges = name.starts_with("fallback-") ? fallback_ranges(atlas) : kMainRanges.data();
            ImFont* added = add_font(atlas, it->second, bake.em_size * pixels_per_point, !first, ranges);
            if (first) {
                font = added;
                ratio = height_per_em(it->second.bytes);
            }
        }
        if (font == nullptr) {
            ImFontConfig config;
            config.SizePixels = std::round(bake.em_size * pixels_per_point);
            font = atlas.AddFontDefault(&config);
        }
        baked_.push_back({bake.family, font, ratio});
    }
    atlas.Build();
}

FontRef FontSet::get(std::string_view family, float size) const {
    if (baked_.empty()) return {};
    const Baked* pick = &baked_.front();
    for (const Baked& baked : baked_) {
        if (baked.family == family) pick = &baked;
    }
    return {pick->font, size * pick->height_per_em};
}

bool FontSet::has_fallbacks() const {
    for (const auto& [name, data] : defs_.font_data) {
        if (name.starts_with("fallback-")) return true;
    }
    return false;
}

}  // namespace qvn
