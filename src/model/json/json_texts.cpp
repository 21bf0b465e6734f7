#include "model/json/json_texts.hpp"

#include <fmt/core.h>

#include "model/json/float_text.hpp"
#include "model/text/utf8.hpp"

namespace qvn {
namespace {

// Rejects the C0 controls, DEL, the C1 controls U+0080 to U+009F and U+00AD; every other code
// point counts as printable.
bool is_printable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c != 0xAD; }

// A text in double quotes with the quotation mark, the backslash and unprintable characters escaped.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A non-positive length marks an ill-formed sequence: one U+FFFD escape stands for it, and
        // the negated length is the number of bytes passed over.
        const int length = utf8::character_length(text.substr(i));
        if (length <= 0) {  // the reader only hands over well-formed text
            out += "\\u{fffd}";
            i += static_cast<std::size_t>(-length);
            continue;
        }
        char32_t code_point = c;
        if (length > 1) {
            // The lead byte keeps its low (7 - length) bits and each continuation byte adds six
            // more: for C3 A9, length 2 gives mask 0x1F, 0xC3 & 0x1F = 0x03, and (0x03 << 6) |
            // 0x29 = 0xE9.
            code_point = c & (0xFF >> (length + 1));
            for (int k = 1; k < length; ++k) code_point = (code_point << 6) | (text[i + static_cast<std::size_t>(k)] & 0x3F);
        }
        switch (code_point) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (is_printable(code_point)) {
                    // A printable character is copied as its original bytes, not re-encoded from
                    // the code point.
                    out.append(text.substr(i, static_cast<std::size_t>(length)));
                } else {
                    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(code_point));
                }
        }
        i += static_cast<std::size_t>(length);
    }
    out.push_back('"');
    return out;
}

}  // namespace

std::string integer_found(std::uint64_t value) { return fmt::format("integer `{}`", value); }
std::string integer_found(std::int64_t value) { return fmt::format("integer `{}`", value); }
std::string float_found(double value) { return fmt::format("floating point `{}`", plain_text(value)); }
std::string string_found(std::string_view text) { return "string " + quoted(text); }

std::string invalid_type_message(std::string_view found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
    return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string invalid_length_message(std::size_t length, std::string_view expected) {
    return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string missing_field_message(std::string_view field) { return fmt::format("missing field `{}`", field); }

std::string duplicate_field_message(std::string_view field) { return fmt::format("duplicate field `{}`", field); }

// With one name the expected part is `A`, with two names it is `A` or `B`, and longer lists are
// joined with commas after "one of ".
std::string unknown_variant_message(std::string_view found, std::span<const std::string_view> names) {
    std::string expected;
    if (names.size() == 1) {
        expected = fmt::format("`{}`", names[0]);
    } else if (names.size() == 2) {
        expected = fmt::format("`{}` or `{}`", names[0], names[1]);
    } else {
        expected = "one of ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) expected += ", ";
            expected += fmt::format("`{}`", names[i]);
        }
    }
    return fmt::format("unknown variant `{}`, expected {}", found, expected);
}

}  // namespace qvn
