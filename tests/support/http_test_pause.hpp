#pragma once
// Holds paused responses of the HTTP test server until the test lets them go on, so a test can fix
// the order of events between connections without relying on timing.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qvn::test {

class PauseGate {
public:
    // Blocks until the next resume() or close(); false when the gate was closed.
    bool wait();
    // Lets every response waiting now go on.
    void resume();
    // Ends every wait, now and later, for good.
    void close();

    std::size_t waiting() const;
    // Waits until at least `count` responses wait; false when `timeout` passed first.
    bool wait_for_waiting(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::uint64_t resumes_ = 0;
    std::size_t waiting_ = 0;
    bool closed_ = false;
};

}  // namespace qvn::test
