#pragma once
// UTF-8 checks shared by the JSON reader and writer.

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

}  // namespace qvn::utf8
