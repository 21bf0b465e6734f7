/*
 * Turns a speed limit in KiB/s into the field's text and reads typed text back, saturating at
 * kMaxSpeedLimitKib.
 */
#include "ui/main_window/speed_card/speed_limit_text.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace qvn {

std::string format_speed_limit_value(std::uint64_t kib) {
    if (kib == 0) return "Unlimited";
    return fmt::format("{} KB/s", kib);
}

std::uint64_t parse_speed_limit_text(std::string_view text) {
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;  // bytes of multi-byte characters are never digits
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after every digit keeps the value below ten times the maximum plus 9, far from
        // overflow.
        if (value > kMaxSpeedLimitKib) return kMaxSpeedLimitKib;
    }
    return value;
}

}  // namespace qvn
