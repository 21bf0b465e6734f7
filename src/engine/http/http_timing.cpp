/*
 * Computes the back-off sleep between retries of a failed request.
 */
#include "engine/http/http_timing.hpp"

#include <algorithm>

namespace qvn {

std::chrono::milliseconds retry_delay(std::uint32_t failures, const HttpTiming& timing) {
    // With the defaults, 10 failures give 500 x 64 = 32000 ms, which is capped to 30000.
    const auto doubled = timing.retry_base * (std::int64_t{1} << std::min<std::uint32_t>(failures, 6));
    return std::min(doubled, timing.retry_cap);
}

}  // namespace qvn
