#pragma once
// Byte-level helpers for names that arrive percent-encoded or in unknown encodings.

#include <string>
#include <string_view>

namespace qvn {

// "%" followed by two hexadecimal digits (either case) becomes that byte; any other "%" stays.
std::string percent_decode(std::string_view text);

bool is_valid_utf8(std::string_view bytes);

// The bytes read as UTF-8, each maximal invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Each byte taken as the character of the same number (ISO-8859-1), written as UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

// Reads the code point at `pos` of valid UTF-8 and advances `pos` past it.
char32_t next_code_point(std::string_view text, std::size_t& pos);

}  // namespace qvn
