#pragma once
// UTF-8 checks, repairs and conversions: the one place that knows the encoding's rules.

#include <cstddef>
#include <string>
#include <string_view>

namespace qvn::utf8 {

// The length of the well-formed UTF-8 character at the start of `text` (1 to 4), or the negated
// length of its longest ill-formed start (at least 1) when it is not well-formed. `text` is not empty.
int character_length(std::string_view text);

bool is_valid(std::string_view text);

// `text` with every ill-formed part replaced by U+FFFD, one for each longest ill-formed start.
std::string make_valid(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value.
void append(std::string& out, char32_t code_point);

// Reads the code point at `pos` of valid UTF-8 and advances `pos` past it.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// Unicode white space (the White_Space property).
bool is_white_space(char32_t code_point);

// Valid UTF-8 without the white space at both ends.
std::string_view trim_white_space(std::string_view text);

// Whether valid UTF-8 holds any white space character.
bool contains_white_space(std::string_view text);

// Each byte taken as the character of the same number (ISO-8859-1), written as UTF-8.
std::string from_latin1(std::string_view bytes);

}  // namespace qvn::utf8
