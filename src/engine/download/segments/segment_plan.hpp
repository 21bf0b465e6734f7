#pragma once
// How a file of known size is cut into ranges, one per connection.

#include <cstdint>
#include <vector>

#include "model/download.hpp"

namespace qvn {

// At most `connections` (at least 1) ranges of at least 1 MiB each, the last taking the remainder;
// one empty range for an empty file.
std::vector<Segment> plan_segments(std::uint64_t size, std::uint8_t connections);

}  // namespace qvn
