/*
 * Validates, repairs and encodes UTF-8. character_length classifies the single character at the
 * front of a view: its length, or the negated length of an ill-formed start. is_valid and
 * make_valid walk the text with it. append turns a code point into one to four bytes.
 */
#include "model/utf8.hpp"

namespace qvn::utf8 {
namespace {

bool in_range(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

}  // namespace

int character_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;

    int length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    // Lead bytes 0xC0, 0xC1 and 0xF5 upward are rejected. The narrower second-byte ranges after
    // 0xE0 and 0xF0 exclude overlong encodings.
    if (in_range(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3, second_low = 0xA0;
    } else if (in_range(lead, 0xE1, 0xEC) || in_range(lead, 0xEE, 0xEF)) {
        length = 3;
    } else if (lead == 0xED) {
        length = 3, second_high = 0x9F;  // no UTF-16 surrogates
    } else if (lead == 0xF0) {
        length = 4, second_low = 0x90;
    } else if (in_range(lead, 0xF1, 0xF3)) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4, second_high = 0x8F;  // nothing above U+10FFFF
    } else {
        return -1;
    }

    for (int i = 1; i < length; ++i) {
        // A character cut off at the end of the text returns −i, so make_valid replaces all of the
        // bytes present with a single U+FFFD. A lone 0xE2 gives −1.
        if (static_cast<std::size_t>(i) >= text.size()) return -i;
        const unsigned char low = i == 1 ? second_low : 0x80;
        const unsigned char high = i == 1 ? second_high : 0xBF;
        if (!in_range(byte(static_cast<std::size_t>(i)), low, high)) return -i;
    }
    return length;
}

bool is_valid(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        int length = character_length(text.substr(i));
        if (length < 0) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string make_valid(std::string_view text) {
    // Valid text is returned as a plain copy, skipping the per-character rebuild.
    if (is_valid(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        int length = character_length(text.substr(i));
        if (length > 0) {
            out.append(text.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
        } else {
            out.append("\xEF\xBF\xBD");
            // Only the ill-formed start is skipped, so an ASCII byte right after it is kept.
            i += static_cast<std::size_t>(-length);
        }
    }
    return out;
}

void append(std::string& out, char32_t code_point) {
    const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    // The value is assumed to be a scalar value; nothing here rejects surrogates. U+00E9 becomes
    // 0xC3 0xA9.
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

}  // namespace qvn::utf8
