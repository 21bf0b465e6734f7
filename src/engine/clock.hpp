#pragma once
// Time as the engine sees it: a monotonic clock and a stop-aware sleep. The engine takes a Clock by
// reference so tests can run on virtual time.

#include <chrono>
#include <stop_token>

namespace qvn {

class Clock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    using duration = std::chrono::steady_clock::duration;

    virtual ~Clock() = default;
    virtual time_point now() const = 0;
    // Sleeps for `how_long` or until `stop` is requested. Returns false when it ended by the stop.
    virtual bool sleep_for(std::stop_token stop, duration how_long) = 0;
};

// The real steady clock; a sleep wakes at once when its stop token is requested.
class SystemClock final : public Clock {
public:
    time_point now() const override;
    bool sleep_for(std::stop_token stop, duration how_long) override;

    static SystemClock& instance();
};

}  // namespace qvn
