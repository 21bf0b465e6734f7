#pragma once

#include <string_view>

namespace qvn {

// True for an address we download: it begins with "http://" or "https://" (the bare prefixes
// count). Lower-case schemes only: "HTTP://A" and "ftp://a" do not count.
bool is_http_address(std::string_view text);

}  // namespace qvn
