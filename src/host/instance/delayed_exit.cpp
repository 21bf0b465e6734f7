#include "host/instance/delayed_exit.hpp"

#include <system_error>

#include "platform/processes/process.hpp"

namespace qvn {

DelayedExit::DelayedExit(Clock& clock, std::chrono::milliseconds delay, std::function<void()> save,
                         std::function<void()> end_process)
    : clock_(clock), delay_(delay), save_(std::move(save)), end_process_(std::move(end_process)) {
    if (!end_process_) end_process_ = [] { end_process_now(0); };
}

DelayedExit::~DelayedExit() {
    std::vector<std::jthread> timers;
    {
        std::lock_guard lock(mutex_);
        timers.swap(timers_);
    }
    // jthread's destructor requests the stop and joins.
}

void DelayedExit::start() {
    std::lock_guard lock(mutex_);
    try {
        timers_.emplace_back([this](std::stop_token stop) { run(stop); });
    } catch (const std::system_error&) {
        // No thread: the quit still closes the window through the quit-requested flag.
    }
}

void DelayedExit::run(std::stop_token stop) {
    if (!clock_.sleep_for(stop, delay_)) return;
    save_();
    end_process_();
}

}  // namespace qvn
