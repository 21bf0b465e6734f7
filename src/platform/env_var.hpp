#pragma once
// Reading the process environment.

#include <optional>
#include <string>

namespace qvn {

// The variable's value; nothing when it is not set (an empty value counts as set).
std::optional<std::string> environment_variable(const char* name);

}  // namespace qvn
