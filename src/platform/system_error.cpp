#include "platform/system_error.hpp"

#include <cstring>
#include <string>

namespace qvn {

std::string system_error_text(int error_number) {
    char buffer[256] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(error_number, buffer, sizeof buffer);
    if (text == nullptr || *text == '\0') return "Unknown error " + std::to_string(error_number);
    return text;
}

}  // namespace qvn

namespace qvn {

std::string os_error_text(int error_number) {
    return system_error_text(error_number) + " (os error " + std::to_string(error_number) + ")";
}

std::string os_error_text(const std::error_code& error) {
    if (error.category() == std::system_category() || error.category() == std::generic_category()) {
        return os_error_text(error.value());
    }
    return error.message();
}

}  // namespace qvn
