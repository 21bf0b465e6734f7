#pragma once
// Which characters fonts have and texts hold, within the Basic Multilingual Plane: the toolkit
// keeps characters in 16 bits and draws anything beyond U+FFFF as U+FFFD.

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace qvn {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr char32_t kLastDrawableCharacter = 0xFFFF;

class CodepointSet {
public:
    void insert(char32_t c) {
        if (c <= kLastDrawableCharacter) bits_->set(c);
    }
    void insert_all(const CodepointSet& other) { *bits_ |= *other.bits_; }
    bool contains(char32_t c) const { return c <= kLastDrawableCharacter && bits_->test(c); }
    bool empty() const { return bits_->none(); }
    void clear() { bits_->reset(); }
    std::vector<char32_t> characters() const;

    // The atlas's form: pairs of first and last character of each run, then a closing 0.
    std::vector<std::uint16_t> ranges() const;

private:
    std::unique_ptr<std::bitset<kLastDrawableCharacter + 1>> bits_ =
        std::make_unique<std::bitset<kLastDrawableCharacter + 1>>();
};

// The characters that the first face of a TrueType or OpenType file maps to a glyph; empty when
// the bytes are no font.
CodepointSet font_coverage(std::span<const std::uint8_t> bytes);

// Calls `visit` with each character of a UTF-8 text; an ill-formed part counts as U+FFFD.
void for_each_code_point(std::string_view utf8, const std::function<void(char32_t)>& visit);

}  // namespace qvn
