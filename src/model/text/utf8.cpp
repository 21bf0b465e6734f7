/*
 * Validates, repairs, encodes and decodes UTF-8, and trims or detects Unicode white space.
 * character_length is the single strict classifier: is_valid and make_valid walk the text with it.
 * next_code_point and previous_code_point decode without checking, so trim_white_space and
 * contains_white_space expect text that has already passed is_valid or make_valid. append does the
 * reverse encoding, and from_latin1 uses it byte by byte.
 */
#include "model/text/utf8.hpp"

namespace qvn::utf8 {
namespace {

bool in_range(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

}  // namespace

int character_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // byte(0) reads the first byte, so text must not be empty.
    if (lead < 0x80) return 1;

    int length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    // The lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF fall through to −1. Narrowing the second byte
    // after 0xE0 and 0xF0 excludes overlong forms, for example 0xE0 0x80 0x80.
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
        // Returning −i counts the bytes already matched as one ill-formed start. For example, a
        // three-byte lead followed only by one good continuation byte at the end of the text gives
        // −2.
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
        // ASCII bytes skip the call, which is the common case.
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
    // Valid input is copied unchanged without the slower rebuild.
    if (is_valid(text)) return std::string(text);
    std::string out;
    // A one-byte bad start grows to three bytes, so the extra 8 covers four such replacements
    // before any reallocation.
    out.reserve(text.size() + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        int length = character_length(text.substr(i));
        if (length > 0) {
            out.append(text.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
        } else {
            out.append("\xEF\xBF\xBD");
            // Skips only the ill-formed start, so a following byte that is ASCII or a new lead is
            // read normally on the next pass.
            i += static_cast<std::size_t>(-length);
        }
    }
    return out;
}

void append(std::string& out, char32_t code_point) {
    const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (code_point < 0x80) {
        // No check is made for surrogates or values above 0x10FFFF, so the caller must pass a
        // scalar value. For example, U+00E9 becomes 0xC3 0xA9.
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

char32_t next_code_point(std::string_view text, std::size_t& pos) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    // The length comes from the lead byte alone. The 0x20AC bytes E2 82 AC decode as (2 << 6 | 2)
    // << 6 | 0x2C, which is 0x20AC.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1   ? lead
                  : length == 2 ? (lead & 0x1F)
                  : length == 3 ? (lead & 0x0F)
                                : (lead & 0x07);
    for (std::size_t i = 1; i < length && pos + i < text.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += length;
    return cp;
}

std::string from_latin1(std::string_view bytes) {
    std::string out;
    // Bytes 0x80 to 0xFF become two bytes each, so twice the size is the most the result can need.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) append(out, static_cast<unsigned char>(c));
    return out;
}

namespace {

// The code point that ends at byte `end` (exclusive) of valid UTF-8, and where it starts.
char32_t previous_code_point(std::string_view text, std::size_t end, std::size_t& start) {
    // Steps back over continuation bytes (the 10xxxxxx pattern) to reach the lead byte.
    start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    return next_code_point(text, pos);
}

}  // namespace

bool is_white_space(char32_t c) {
    // Tab through carriage return, space, next line, no-break space and the wider Unicode spaces
    // and separators.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_white_space(next_code_point(text, next))) break;
        begin = next;
    }
    std::size_t end = text.size();
    // end > begin keeps the two scans from crossing, so text that is all white space gives an
    // empty view.
    while (end > begin) {
        std::size_t start = 0;
        if (!is_white_space(previous_code_point(text, end, start))) break;
        end = start;
    }
    // The result is a view into text, so it is only usable while text's storage lives.
    return text.substr(begin, end - begin);
}

bool contains_white_space(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Stops at the first white space character without decoding the rest.
        if (is_white_space(next_code_point(text, pos))) return true;
    }
    return false;
}

}  // namespace qvn::utf8
