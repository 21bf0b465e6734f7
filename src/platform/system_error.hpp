#pragma once
// The operating system's own message for an error number.

#include <string>

namespace qvn {

// For example "Connection refused" for ECONNREFUSED; never empty.
std::string system_error_text(int error_number);

}  // namespace qvn

#include <system_error>

namespace qvn {

// The system's message followed by " (os error N)", e.g. "Permission denied (os error 13)".
std::string os_error_text(int error_number);
std::string os_error_text(const std::error_code& error);

}  // namespace qvn
