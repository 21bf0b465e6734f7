#include "ui/window/repaint.hpp"

namespace qvn {

void RepaintScheduler::request_repaint() {
    requested_.store(true);
    if (wake_) wake_();
}

void RepaintScheduler::request_repaint_after(Clock::duration delay, Clock::time_point now) {
    if (delay <= Clock::duration::zero()) {
        request_repaint();
        return;
    }
    std::lock_guard lock(mutex_);
    const Clock::time_point at = now + delay;
    if (!deadline_ || at < *deadline_) deadline_ = at;
}

void RepaintScheduler::begin_frame() {
    requested_.store(false);
    std::lock_guard lock(mutex_);
    deadline_.reset();
}

std::optional<RepaintScheduler::Clock::time_point> RepaintScheduler::deadline() const {
    std::lock_guard lock(mutex_);
    return deadline_;
}

}  // namespace qvn
