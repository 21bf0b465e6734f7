/*
 * Runs a background thread that sleeps for each period and calls the trim function only while
 * memory_trim_enabled is set. The loop ends when sleep_for returns false.
 */
#include "host/memory_trimmer.hpp"

#include "platform/processes/process.hpp"

namespace qvn {

std::atomic<bool> memory_trim_enabled{false};

MemoryTrimmer::MemoryTrimmer(Clock& clock, std::chrono::milliseconds period, std::function<void()> trim)
    : clock_(clock),
      period_(period),
      trim_(trim ? std::move(trim) : std::function<void()>(release_free_memory)),
      thread_([this](std::stop_token stop) { run(stop); }) {}

void MemoryTrimmer::run(std::stop_token stop) {
    set_current_thread_name("mem-trim");
    while (clock_.sleep_for(stop, period_)) {
        if (memory_trim_enabled.load(std::memory_order_relaxed)) trim_();
    }
}

}  // namespace qvn
