/*
 * Assembles the font definitions: a map from names to font bytes, and a map from family names to
 * ordered lists of those names. build_font_definitions starts from the toolkit's built-in font and
 * puts the three embedded cuts ahead of it in the text families. It can also append system
 * fallback files read from disk. The font set also calls add_system_fallbacks later, when a shown
 * character needs it.
 */
#include "ui/fonts/fonts.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "platform/files/whole_file.hpp"
#include "ui/fonts/embedded_fonts.hpp"
#include "ui/fonts/font_coverage.hpp"

namespace qvn {

const std::vector<std::string>& FontDefinitions::family(std::string_view name) const {
    // A missing family returns this shared empty list, so callers can loop over the result without
    // checking.
    static const std::vector<std::string> kNone;
    const auto it = families.find(std::string(name));
    return it == families.end() ? kNone : it->second;
}

FontDefinitions default_font_definitions() {
    FontDefinitions defs;
    defs.font_data[kToolkitDefaultFont] = FontData{};
    defs.families[kProportionalFamily] = {kToolkitDefaultFont};
    defs.families[kMonospaceFamily] = {kToolkitDefaultFont};
    return defs;
}

std::vector<std::string> font_family_list(const std::string& first, const std::vector<std::string>& defaults,
                                          const std::vector<std::string>& fallbacks) {
    std::vector<std::string> list{first};
    list.insert(list.end(), defaults.begin(), defaults.end());
    list.insert(list.end(), fallbacks.begin(), fallbacks.end());
    return list;
}

std::vector<std::filesystem::path> system_fallback_font_paths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
}

namespace {

std::shared_ptr<const std::vector<std::uint8_t>> read_font_file(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = read_whole_file(path);
    if (!bytes || bytes->empty()) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(bytes->begin(), bytes->end());
}

}  // namespace

void add_system_fallbacks(FontDefinitions& defs, std::span<const std::filesystem::path> fallback_paths) {
    std::vector<std::string> fallbacks;
    for (std::size_t i = 0; i < fallback_paths.size(); ++i) {
        auto bytes = read_font_file(fallback_paths[i]);
        if (!bytes) continue;
        // Names use the path's index, not a running count, so a skipped file leaves a gap: if the
        // first path is unreadable, the names start at fallback-1.
        std::string name = fmt::format("fallback-{}", i);
        // The span points into the vector that owned keeps alive, so the bytes outlive the local
        // pointer.
        defs.font_data[name] = FontData{std::span<const std::uint8_t>(*bytes), bytes};
        fallbacks.push_back(std::move(name));
    }
    // Monospace is not extended; each text family gets the new names appended in path order.
    for (const char* family : {kProportionalFamily, kBoldFamily, kDisplayFamily}) {
        std::vector<std::string>& list = defs.families[family];
        list.insert(list.end(), fallbacks.begin(), fallbacks.end());
    }
}

FontDefinitions build_font_definitions(bool load_system_fallbacks,
                                       std::span<const std::filesystem::path> fallback_paths) {
    FontDefinitions defs = default_font_definitions();
    // This is a copy taken before the families are overwritten, so it still lists the built-in
    // font alone after the next lines replace the proportional family.
    const std::vector<std::string> defaults = defs.family(kProportionalFamily);

    defs.font_data["inter"] = FontData{inter_regular_font(), nullptr};
    defs.font_data["inter-semibold"] = FontData{inter_semibold_font(), nullptr};
    defs.font_data["inter-display"] = FontData{inter_display_semibold_font(), nullptr};

    defs.families[kProportionalFamily] = font_family_list("inter", defaults, {});
    defs.families[kBoldFamily] = font_family_list("inter-semibold", defaults, {});
    defs.families[kDisplayFamily] = font_family_list("inter-display", defaults, {});
    if (load_system_fallbacks) add_system_fallbacks(defs, fallback_paths);
    return defs;
}

FontDefinitions build_font_definitions(bool load_system_fallbacks) {
    const std::vector<std::filesystem::path> paths = system_fallback_font_paths();
    return build_font_definitions(load_system_fallbacks, paths);
}

bool text_needs_fallback_fonts(std::string_view utf8) {
    // Plain ASCII, by far the most common name, has nothing the fallbacks draw. The frame asks
    // this of every file name until the fallbacks are loaded, so it must stay cheap.
    if (std::ranges::all_of(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return false;
    bool needs = false;
    for_each_code_point(utf8, [&needs](char32_t cp) {
        // Once needs is true, later characters change nothing. Example: a text holding U+05D0 is
        // caught by the first band, while a text whose only non-ASCII character is U+00E9 returns
        // false.
        needs = needs || (cp >= 0x0590 && cp <= 0x1dff) || (cp >= 0x2e80 && cp <= 0xffef) || cp >= 0x20000;
    });
    return needs;
}

}  // namespace qvn
