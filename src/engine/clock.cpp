/*
 * Steady-clock time, a sleep that a stop request cuts short, and one shared SystemClock.
 */
#include "engine/clock.hpp"

#include <condition_variable>
#include <mutex>

namespace qvn {

Clock::time_point SystemClock::now() const { return std::chrono::steady_clock::now(); }

bool SystemClock::sleep_for(std::stop_token stop, duration how_long) {
    if (stop.stop_requested()) return false;
    if (how_long <= duration::zero()) return true;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate is always false, so the wait ends only at the time-out or on a stop request.
    const bool stopped = wake.wait_for(lock, stop, how_long, [] { return false; });
    (void)stopped;
    return !stop.stop_requested();
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace qvn
