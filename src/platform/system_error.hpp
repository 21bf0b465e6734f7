#pragma once
// The operating system's own message for an error number.

#include <string>

namespace qvn {

// For example "Connection refused" for ECONNREFUSED; never empty.
std::string system_error_text(int error_number);

}  // namespace qvn
