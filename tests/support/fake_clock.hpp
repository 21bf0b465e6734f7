/*
 * Virtual clock for tests: now() reads a time that moves only through sleep_for or advance, both
 * guarded by one mutex so several threads may share it.
 */
#pragma once
// Virtual time for tests: sleeping advances the clock at once and records the sleep.

#include <mutex>
#include <vector>

#include "engine/clock.hpp"

namespace qvn::test {

class FakeClock final : public Clock {
public:
    time_point now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    bool sleep_for(std::stop_token stop, duration how_long) override {
        // A stopped sleep returns false at once and is not recorded; every other sleep is
        // recorded, even a zero or negative one, but only a positive one moves the clock.
        if (stop.stop_requested()) return false;
        std::lock_guard lock(mutex_);
        sleeps_.push_back(how_long);
        if (how_long > duration::zero()) now_ += how_long;
        return true;
    }

    void advance(duration by) {
        std::lock_guard lock(mutex_);
        now_ += by;
    }

    std::vector<duration> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    mutable std::mutex mutex_;
    time_point now_{std::chrono::hours(1)};
    std::vector<duration> sleeps_;
};

}  // namespace qvn::test
