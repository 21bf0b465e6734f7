/*
 * Converts text between encodings at the byte level. valid_sequence is the one UTF-8 checker:
 * is_valid_utf8 stops at its first rejection, and utf8_lossy uses its invalid length to replace a
 * bad prefix with one U+FFFD each. append_utf8 is the common encoder for lossy output and Latin-1
 * conversion. next_code_point decodes without checking, so it depends on text already proven
 * valid.
 */
#include "engine/utf8_text.hpp"

namespace qvn {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast to unsigned makes comparisons with 0x80 and above work where char is signed.
unsigned char byte_at(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// Length of the valid UTF-8 sequence at `pos`, or 0 with `invalid` set to the length of the
// maximal prefix of a valid sequence (at least 1) that must be replaced.
std::size_t valid_sequence(std::string_view text, std::size_t pos, std::size_t& invalid) {
    const unsigned char lead = byte_at(text, pos);
    invalid = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the second byte must be at least A0, which rules out overlong three-byte forms.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // After F0 the second byte must be at least 90, which rules out overlong forms; after F4
        // it must be at most 8F, which keeps the code point at or below U+10FFFF.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A sequence cut off by the end of the text is rejected, and invalid covers the bytes that
        // were valid so far.
        if (pos + i >= text.size()) return 0;
        const unsigned char next = byte_at(text, pos + i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max) return 0;
        // For the bytes E2 82 41, invalid reaches 2 before 41 fails, so E2 82 becomes one U+FFFD
        // and 41 is read next.
        invalid = i + 1;
    }
    return length;
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be present, so a "%4" at the end of the text stays as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%2F", high is 2 and low is 15, so the output byte is 47, which is "/".
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t invalid = 0;
        const std::size_t length = valid_sequence(bytes, pos, invalid);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t invalid = 0;
        const std::size_t length = valid_sequence(bytes, pos, invalid);
        if (length == 0) {
            // pos skips the whole invalid prefix, which is at least one byte, so the loop always
            // moves forward.
            append_utf8(out, U'\uFFFD');
            pos += invalid;
        } else {
            out.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    // Every byte below 0x100 encodes in at most two bytes, so size * 2 is an upper bound.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
    return out;
}

// The byte count follows from the range of the code point. For example, U+00E9 gives C3 A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
    const unsigned char lead = byte_at(text, pos);
    // The length comes from the lead byte alone. For C3 A9, cp is (0x03 << 6) | 0x29, which is
    // 0xE9.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1   ? lead
                  : length == 2 ? (lead & 0x1F)
                  : length == 3 ? (lead & 0x0F)
                                : (lead & 0x07);
    for (std::size_t i = 1; i < length && pos + i < text.size(); ++i)
        cp = (cp << 6) | (byte_at(text, pos + i) & 0x3F);
    pos += length;
    return cp;
}

}  // namespace qvn
