#pragma once
// Time for a polling thread under test: each of its sleeps lasts until the test lets one end, and
// the test learns when the poll that followed is over (the thread sleeps again). Polls then happen
// exactly when the test says, however loaded the machine.

#include <condition_variable>
#include <mutex>

#include "engine/clock.hpp"

namespace qvn::test {

class SteppedClock final : public Clock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }

    bool sleep_for(std::stop_token stop, duration) override {
        std::unique_lock lock(mutex_);
        ++sleeps_begun_;
        sleeping_ = true;
        changed_.notify_all();
        const bool woken = changed_.wait(lock, stop, [&] { return permits_ > 0; });
        sleeping_ = false;
        if (!woken) return false;
        --permits_;
        return true;
    }

    // Ends the thread's current sleep and returns once the poll after it is over.
    void step() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return sleeping_; });
        const long begun = sleeps_begun_;
        ++permits_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return sleeps_begun_ > begun; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    long sleeps_begun_ = 0;
    long permits_ = 0;
    bool sleeping_ = false;
};

}  // namespace qvn::test
