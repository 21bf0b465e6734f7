#pragma once
// Unpredictable bytes from the kernel's random source.

#include <cstddef>
#include <span>

#include "platform/result.hpp"

namespace qvn {

// Fills `out` completely, or fails with the system's error text.
Result<void> fill_secure_random(std::span<std::byte> out);

}  // namespace qvn
