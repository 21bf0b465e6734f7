/*
 * Trims white space from UTF-8 text and takes its first characters, stepping over whole characters
 * with the utf8 helpers; lowers and trims ASCII byte by byte. The views returned point into the
 * input, which must outlive them.
 */
#include "media/unicode_text.hpp"

#include "model/text/utf8.hpp"

namespace qvn {
namespace {

// The Unicode White_Space set: tab to carriage return, space, NEL, NBSP, the Ogham space mark,
// U+2000 to U+200A, the line and paragraph separators, narrow NBSP, medium mathematical space and
// ideographic space.
bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
    // Leading: step over whole characters.
    std::size_t start = 0;
    while (start < text.size()) {
        const int length = utf8::character_length(text.substr(start));
        // A negative length marks an invalid sequence; leading trimming stops there, so invalid
        // bytes are kept.
        if (length < 0) break;
        std::size_t pos = start;
        if (!is_unicode_space(utf8::next_code_point(text, pos))) break;
        start = pos;
    }
    // Trailing: find the last character that is not a space.
    std::size_t end = start;
    std::size_t pos = start;
    while (pos < text.size()) {
        const int length = utf8::character_length(text.substr(pos));
        // An invalid sequence is skipped by its byte count and counts as non-space, so trailing
        // trimming never cuts into it or anything before it.
        if (length < 0) {
            pos += static_cast<std::size_t>(-length);
            end = pos;
            continue;
        }
        std::size_t next = pos;
        const char32_t c = utf8::next_code_point(text, next);
        if (!is_unicode_space(c)) end = next;
        pos = next;
    }
    // end never lies before start; text made only of spaces gives an empty view.
    return text.substr(start, end - start);
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
        const int length = utf8::character_length(text.substr(pos));
        // An invalid sequence counts as one character of its byte length; a count of 0 gives an
        // empty view.
        pos += static_cast<std::size_t>(length < 0 ? -length : length);
    }
    return text.substr(0, pos);
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Works on bytes, so only ASCII blanks are removed and multibyte characters stay untouched.
std::string_view trim_ascii_space(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace qvn
