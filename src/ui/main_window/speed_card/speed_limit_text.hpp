#pragma once
// The details panel's speed-limit field: its shown text and the reading of typed text.

#include <cstdint>
#include <string>
#include <string_view>

namespace qvn {

inline constexpr std::uint64_t kMaxSpeedLimitKib = 1'000'000;

// "Unlimited" for 0, else "{} KB/s".
std::string format_speed_limit_value(std::uint64_t kib);
// Every character but the ASCII digits is dropped and the rest read as a decimal number: nothing
// left gives 0; a number too large to read saturates at the field's maximum, never 0 (which
// would mean unlimited).
std::uint64_t parse_speed_limit_text(std::string_view text);

}  // namespace qvn
