#pragma once
// Request and response headers: an ordered list of (name, value) pairs; names compare without case.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvn {

using HeaderMap = std::vector<std::pair<std::string, std::string>>;

// Compares two texts with the letters A to Z taken as a to z (header names, host names).
bool ascii_iequals(std::string_view a, std::string_view b);

// The first value of `name`, or nothing.
std::optional<std::string> find_header(const HeaderMap& headers, std::string_view name);

// Puts `overrides` over `base`: the first value of a name replaces every value `base` has for it,
// further values of that name are appended after it.
HeaderMap merge_headers(const HeaderMap& base, const HeaderMap& overrides);

// Removes every value of `name`.
void erase_header(HeaderMap& headers, std::string_view name);

// True when a value can be sent: no control character other than tab (bytes 0 to 31 except 9, and
// 127); bytes from 128 up are allowed.
bool is_sendable_header_value(std::string_view value);

// True when every byte is visible ASCII (32 to 126) or a tab.
bool is_visible_ascii(std::string_view value);

// The value of `name` when it is visible ASCII; any other value counts as absent.
std::optional<std::string> visible_ascii_header(const HeaderMap& headers, std::string_view name);

// A response body's exact length: its Content-Length when it has one and no transfer coding.
std::optional<std::uint64_t> exact_content_length(const HeaderMap& headers);

}  // namespace qvn
