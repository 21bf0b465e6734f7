/*
 * Implements the coverage sets and the UTF-8 walk. font_coverage asks stb_truetype, for each
 * character up to U+FFFF, whether the file's first face maps it to a glyph. CodepointSet turns its
 * bitset back into a list, or into the zero-terminated first/last pairs the atlas takes.
 */
#include "ui/fonts/font_coverage.hpp"

#include "model/text/utf8.hpp"
#include "stb_truetype.h"

namespace qvn {

std::vector<char32_t> CodepointSet::characters() const {
    std::vector<char32_t> all;
    for (char32_t c = 0; c <= kLastDrawableCharacter; ++c) {
        if (bits_->test(c)) all.push_back(c);
    }
    return all;
}

std::vector<std::uint16_t> CodepointSet::ranges() const {
    std::vector<std::uint16_t> ranges;
    char32_t c = 1;  // 0 ends the list, so it can never be baked
    // Example: bits set at 0x41, 0x42, 0x43 and 0x61 give 0x41, 0x43, 0x61, 0x61, then the closing
    // 0.
    while (c <= kLastDrawableCharacter) {
        if (!bits_->test(c)) {
            ++c;
            continue;
        }
        const char32_t first = c;
        while (c + 1 <= kLastDrawableCharacter && bits_->test(c + 1)) ++c;
        ranges.push_back(static_cast<std::uint16_t>(first));
        ranges.push_back(static_cast<std::uint16_t>(c));
        ++c;
    }
    ranges.push_back(0);
    return ranges;
}

CodepointSet font_coverage(std::span<const std::uint8_t> bytes) {
    CodepointSet covered;
    if (bytes.empty()) return covered;
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) return covered;
    for (char32_t c = 1; c <= kLastDrawableCharacter; ++c) {
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0) covered.insert(c);
    }
    return covered;
}

void for_each_code_point(std::string_view utf8, const std::function<void(char32_t)>& visit) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const int length = utf8::character_length(utf8.substr(pos));
        // A negative length is the number of bytes to skip past an ill-formed part, and each such
        // part yields one U+FFFD.
        if (length < 0) {
            visit(kReplacementCharacter);
            pos += static_cast<std::size_t>(-length);
            continue;
        }
        // next_code_point advances a copy of the position; pos moves by the measured length
        // instead.
        std::size_t at = pos;
        visit(utf8::next_code_point(utf8, at));
        pos += static_cast<std::size_t>(length);
    }
}

}  // namespace qvn
