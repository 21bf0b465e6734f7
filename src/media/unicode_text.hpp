#pragma once
// Small Unicode-aware text steps of the video tool's messages.

#include <cstddef>
#include <string>
#include <string_view>

namespace qvn {

// `text` without Unicode white space at either end (ASCII blanks, NBSP, the U+2000 spaces, ...).
std::string_view trim_unicode_space(std::string_view text);

// The first `count` characters of valid UTF-8 `text` (all of it when shorter).
std::string_view first_characters(std::string_view text, std::size_t count);

// A copy with only A to Z lowered.
std::string ascii_lower(std::string_view text);

// `text` without ASCII white space at either end.
std::string_view trim_ascii_space(std::string_view text);

}  // namespace qvn
