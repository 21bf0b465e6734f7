/*
 * Checks that bytes are well-formed UTF-8. It decodes each sequence from its lead byte and refuses
 * sequences that are truncated, overlong, surrogates or past U+10FFFF.
 */
#include "host/utf8.hpp"

namespace qvn {

bool is_valid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if ((byte & 0xE0) == 0xC0) {
            length = 2, code = byte & 0x1F, minimum = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3, code = byte & 0x0F, minimum = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4, code = byte & 0x07, minimum = 0x10000;
        } else {
            // Continuation bytes 0x80 to 0xBF, and lead bytes 0xF8 and above, fail here.
            return false;
        }
        if (at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum refuses overlong forms: C0 80 decodes to 0, which is below 0x80. ED A0 80
        // decodes to 0xD800, a surrogate, and F4 90 80 80 decodes past 0x10FFFF.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

}  // namespace qvn
