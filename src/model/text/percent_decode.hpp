#pragma once
// Decoding the percent-escapes of names that arrive in addresses and header parameters.

#include <string>
#include <string_view>

namespace qvn {

// "%" followed by two hexadecimal digits (either case) becomes that byte; any other "%" stays.
std::string percent_decode(std::string_view text);

}  // namespace qvn
