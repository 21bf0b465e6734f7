#pragma once
// A token bucket in bytes per second. One limits the whole program, one each download; a worker
// pays for every chunk it receives and sleeps while the bucket is in debt.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>

#include "engine/clock.hpp"

namespace qvn {

class RateLimiter {
public:
    // `rate` in bytes per second; 0 means no limit. The bucket starts empty.
    RateLimiter(Clock& clock, std::uint64_t rate);

    RateLimiter(const RateLimiter&) = delete;
    RateLimiter& operator=(const RateLimiter&) = delete;

    // Takes effect at the next payment; the tokens are neither reset nor rescaled.
    void set_rate(std::uint64_t rate) { rate_.store(rate, std::memory_order_relaxed); }
    std::uint64_t rate() const { return rate_.load(std::memory_order_relaxed); }

    // Pays for `bytes` and sleeps until the bucket's debt is repaid. Returns false when the sleep
    // was ended by `stop`; true otherwise (also at once when there is no limit).
    bool acquire_bandwidth(std::stop_token stop, std::uint64_t bytes);

    double tokens_for_test() const;

private:
    Clock& clock_;
    std::atomic<std::uint64_t> rate_;
    mutable std::mutex mutex_;  // guards tokens_ and last_ only; never held while sleeping
    double tokens_ = 0.0;       // negative while in debt
    Clock::time_point last_;
};

// A speed limit in KiB per second as bytes per second, saturating instead of wrapping.
std::uint64_t kib_to_bytes_per_second(std::uint64_t kib);

}  // namespace qvn
