#pragma once
// The host part of an address, through the URL parser of the HTTP library.

#include <optional>
#include <string>
#include <string_view>

namespace qvn {

// None when the text does not parse as an absolute URL or has no host.
std::optional<std::string> url_host(std::string_view url);

}  // namespace qvn
