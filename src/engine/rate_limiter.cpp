#include "engine/rate_limiter.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

namespace qvn {
namespace {

// The bucket holds at most this many seconds' worth of bytes, which bounds a burst after idling.
constexpr double kBucketSeconds = 0.25;

// A sleep longer than this is cut to it, so that a huge debt cannot overflow the clock's duration.
constexpr double kLongestWaitSeconds = 1.0e9;

}  // namespace

RateLimiter::RateLimiter(Clock& clock, std::uint64_t rate)
    : clock_(clock), rate_(rate), last_(clock.now()) {}

bool RateLimiter::acquire_bandwidth(std::stop_token stop, std::uint64_t bytes) {
    const std::uint64_t rate = rate_.load(std::memory_order_relaxed);
    if (rate == 0) return true;

    double wait_seconds = 0.0;
    {
        std::lock_guard lock(mutex_);
        const auto now = clock_.now();
        const double elapsed =
            now > last_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
        last_ = now;
        const double per_second = static_cast<double>(rate);
        tokens_ = std::min(tokens_ + elapsed * per_second, kBucketSeconds * per_second) -
                  static_cast<double>(bytes);
        if (tokens_ < 0.0) wait_seconds = -tokens_ / per_second;
    }
    if (wait_seconds <= 0.0) return true;
    wait_seconds = std::min(wait_seconds, kLongestWaitSeconds);
    const auto wait = std::chrono::round<Clock::duration>(std::chrono::duration<double>(wait_seconds));
    return clock_.sleep_for(std::move(stop), wait);
}

double RateLimiter::tokens_for_test() const {
    std::lock_guard lock(mutex_);
    return tokens_;
}

std::uint64_t kib_to_bytes_per_second(std::uint64_t kib) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    return kib > kMax / 1024 ? kMax : kib * 1024;
}

}  // namespace qvn
