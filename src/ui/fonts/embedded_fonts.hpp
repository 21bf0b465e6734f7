#pragma once
// The Inter cuts stored in the executable's read-only data, used in place.

#include <cstdint>
#include <span>

namespace qvn {

std::span<const std::uint8_t> inter_regular_font();
std::span<const std::uint8_t> inter_semibold_font();
std::span<const std::uint8_t> inter_display_semibold_font();

}  // namespace qvn
