#pragma once
// Ends the process a fixed time after a "quit" request, after one more save, so that an instance
// whose window does not close still goes away. Every request starts its own timer; the first one
// to run out ends the process.

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/clock.hpp"

namespace qvn {

class DelayedExit {
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{2500};

    // `end_process` defaults to ending the process with exit code 0 at once.
    DelayedExit(Clock& clock, std::chrono::milliseconds delay, std::function<void()> save,
                std::function<void()> end_process = {});
    // Cancels the timers that have not run out yet and waits for them.
    ~DelayedExit();
    DelayedExit(const DelayedExit&) = delete;
    DelayedExit& operator=(const DelayedExit&) = delete;

    // Starts one timer. A thread that cannot be started is skipped: the request is still answered.
    void start();

private:
    void run(std::stop_token stop);

    Clock& clock_;
    std::chrono::milliseconds delay_;
    std::function<void()> save_;
    std::function<void()> end_process_;
    std::mutex mutex_;
    std::vector<std::jthread> timers_;
};

}  // namespace qvn
