#pragma once
// A status code as people read it: "404 Not Found", or "599 <unknown status code>".

#include <string>
#include <string_view>

namespace qvn {

// The standard reason phrase, or empty for a number without one.
std::string_view reason_phrase(int status);

std::string status_text(int status);

}  // namespace qvn
