/*
 * Keeps the toolkit's font atlas holding the embedded fonts' own characters plus the characters
 * the interface has actually shown. set_definitions computes each font's coverage and the
 * always-baked set inter_. note_text records shown characters and queues those outside inter_ in
 * unresolved_. take_new_characters moves the queued characters that some font has into extra_, and
 * loads the system fallbacks once when a character has no font. build bakes each family from these
 * sets. Callers note text during frames, then take new characters, and rebuild only on a reported
 * change; install runs all three steps at once.
 */
#include "ui/fonts/font_set.hpp"

#include <array>
#include <cmath>
#include <type_traits>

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

// What the fallbacks bring even before a text asks for it: the scripts from Hebrew to the Indic
// ones, and CJK punctuation, kana and the common ideographs (the whole CJK block would make the
// atlas too large).
CodepointSet fallback_scripts(ImFontAtlas& atlas) {
    CodepointSet scripts;
    for (char32_t c = 0x0590; c <= 0x1DFF; ++c) scripts.insert(c);
    // The toolkit's table is first/last pairs ending in 0, so r steps by two and each pair is
    // expanded into the set.
    for (const ImWchar* r = atlas.GetGlyphRangesChineseSimplifiedCommon(); r[0] != 0; r += 2) {
        for (char32_t c = r[0]; c <= r[1]; ++c) scripts.insert(c);
    }
    return scripts;
}

// Line height per em of a font file: the toolkit sizes fonts by line height, the program by em.
float height_per_em(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 1.0f;
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) return 1.0f;
    const float per_em = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    const float per_height = stbtt_ScaleForPixelHeight(&info, 1.0f);
    // Example: a font whose ascent minus descent is 1.2 em gives per_em / per_height = 1.2, so
    // 13.5 pixels per em becomes a toolkit size of 16.2 pixels.
    return per_height > 0.0f ? per_em / per_height : 1.0f;
}

ImFont* add_font(ImFontAtlas& atlas, const FontData& data, float em_pixels, bool merge, const ImWchar* ranges) {
    ImFontConfig config;
    config.MergeMode = merge;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;
    config.OversampleV = 1;
    if (data.bytes.empty()) {
        // The built-in font has no bytes to measure, so the em size is used directly as the
        // toolkit size, rounded to whole pixels.
        config.SizePixels = std::round(em_pixels);
        return atlas.AddFontDefault(&config);
    }
    config.SizePixels = em_pixels * height_per_em(data.bytes);
    // The atlas only reads the bytes: ownership stays with the definitions.
    void* bytes = const_cast<std::uint8_t*>(data.bytes.data());
    return atlas.AddFontFromMemoryTTF(bytes, static_cast<int>(data.bytes.size()), config.SizePixels, &config, ranges);
}

}  // namespace

FontSet::FontSet() : fallback_paths_(system_fallback_font_paths()) {}

void FontSet::install(ImFontAtlas& atlas, FontDefinitions defs, float pixels_per_point) {
    set_definitions(std::move(defs));
    (void)take_new_characters();
    build(atlas, pixels_per_point);
}

void FontSet::set_definitions(FontDefinitions defs) {
    defs_ = std::move(defs);
    coverage_.clear();
    for (const auto& [name, data] : defs_.font_data) coverage_[name] = font_coverage(data.bytes);
    inter_.clear();
    for (const FamilyBake& bake : kBakes) {
        const std::vector<std::string>& names = defs_.family(bake.family);
        // Monospace is left out, and only the first font of each text family counts, so inter_ is
        // what those families draw without help.
        if (bake.family == std::string_view(kMonospaceFamily) || names.empty()) continue;
        if (const auto it = coverage_.find(names.front()); it != coverage_.end()) inter_.insert_all(it->second);
    }
    // Definitions that already list fallbacks count as tried, so take_new_characters will not add
    // them a second time.
    fallbacks_tried_ = has_fallbacks();
    extra_.clear();
    unresolved_.clear();
    // noted_ survives a change of definitions, so each noted character outside the new inter_ is
    // queued again, and extra_ is rebuilt from that queue.
    for (char32_t c : noted_.characters()) {
        if (!inter_.contains(c)) unresolved_.insert(c);
    }
}

bool FontSet::note_text(std::string_view utf8) {
    bool waiting = false;
    for_each_code_point(utf8, [&](char32_t c) {
        if (c > kLastDrawableCharacter) c = kReplacementCharacter;  // what the toolkit draws for it
        // An already-noted character returns after one bit test, so repeated texts cost little;
        // only a first sighting can set waiting.
        if (noted_.contains(c)) return;
        noted_.insert(c);
        if (inter_.contains(c)) return;
        unresolved_.insert(c);
        waiting = true;
    });
    return waiting;
}

bool FontSet::covered_by_a_font(char32_t c) const {
    for (const auto& [name, covered] : coverage_) {
        if (covered.contains(c)) return true;
    }
    return false;
}

bool FontSet::take_new_characters() {
    if (unresolved_.empty()) return false;
    const std::vector<char32_t> waiting = unresolved_.characters();
    // The queue is emptied first, so characters no font has leave it and are not looked up again
    // until set_definitions queues them anew.
    unresolved_.clear();
    bool changed = false;
    std::vector<char32_t> missing;
    for (char32_t c : waiting) {
        if (covered_by_a_font(c)) {
            extra_.insert(c);
            changed = true;
        } else {
            missing.push_back(c);
        }
    }
    // Fallbacks load only for a character that no font has, and at most once per set of
    // definitions; after that, uncovered characters simply stay out of the atlas.
    if (missing.empty() || fallbacks_tried_) return changed;
    fallbacks_tried_ = true;
    add_system_fallbacks(defs_, fallback_paths_);
    for (const auto& [name, data] : defs_.font_data) {
        if (!coverage_.contains(name)) coverage_[name] = font_coverage(data.bytes);
    }
    for (char32_t c : missing) {
        if (covered_by_a_font(c)) {
            extra_.insert(c);
            changed = true;
        }
    }
    return changed;
}

void FontSet::build(ImFontAtlas& atlas, float pixels_per_point) {
    static_assert(std::is_same_v<ImWchar, std::uint16_t>, "the atlas takes 16-bit characters");
    atlas.Clear();
    baked_.clear();
    // Example: if inter_ and extra_ together cover 0x20 to 0x7E plus 0xE9, ranges_ becomes 0x20,
    // 0x7E, 0xE9, 0xE9, 0.
    if (ascii_only_) {
        ranges_ = {0x20, 0x7E, 0};
    } else {
        CodepointSet wanted;
        wanted.insert_all(inter_);
        wanted.insert_all(extra_);
        ranges_ = wanted.ranges();
        // fallback_ranges_ is ranges_ widened by the fallback scripts, so fallback fonts bake
        // those scripts even before any text notes them.
        wanted.insert_all(fallback_scripts(atlas));
        fallback_ranges_ = wanted.ranges();
    }
    for (const FamilyBake& bake : kBakes) {
        const std::vector<std::string>& names = defs_.family(bake.family);
        ImFont* font = nullptr;
        float ratio = 1.0f;
        for (const std::string& name : names) {
            const auto it = defs_.font_data.find(name);
            if (it == defs_.font_data.end()) continue;
            const bool first = font == nullptr;
            if (ascii_only_ && !first) break;  // the first font of a family has ASCII
            // Each later font adds only what the fonts before it lack.
            const ImWchar* ranges = name.starts_with("fallback-") ? fallback_ranges_.data() : ranges_.data();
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
    ++build_count_;
}

FontRef FontSet::get(std::string_view family, float size) const {
    if (baked_.empty()) return {};
    // Example: family "bold" at size 13.5 with a stored ratio of 1.2 returns a toolkit size of
    // 16.2.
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
