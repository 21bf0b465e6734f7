/*
 * Reads one environment variable with getenv and copies its value into a string when it is set.
 */
#include "platform/env_var.hpp"

#include <stdlib.h>

namespace qvn {

std::optional<std::string> environment_variable(const char* name) {
    const char* value = ::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace qvn
