#pragma once
// Gives free heap memory back to the system every few seconds while the window is hidden in the
// tray, so an idle instance stays small.

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/clock.hpp"

namespace qvn {

// Written by the window each frame: true while it is hidden and shows no popup.
extern std::atomic<bool> memory_trim_enabled;

class MemoryTrimmer {
public:
    static constexpr std::chrono::milliseconds kDefaultPeriod{4000};

    // Starts the thread "mem-trim". `trim` defaults to returning free heap memory to the system.
    explicit MemoryTrimmer(Clock& clock, std::chrono::milliseconds period = kDefaultPeriod,
                           std::function<void()> trim = {});
    MemoryTrimmer(const MemoryTrimmer&) = delete;
    MemoryTrimmer& operator=(const MemoryTrimmer&) = delete;
    // Stops and joins the thread.
    ~MemoryTrimmer() = default;

private:
    void run(std::stop_token stop);

    Clock& clock_;
    std::chrono::milliseconds period_;
    std::function<void()> trim_;
    std::jthread thread_;  // last: starts after the members it uses
};

}  // namespace qvn
