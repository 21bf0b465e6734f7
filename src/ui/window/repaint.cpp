/*
 * Holds repaint state that threads share. The "now" flag is atomic, while the timed deadline, the
 * animation deadline and the progress flag sit under mutex_. Requests only set this state and may
 * call wake_. The loop reads it through frame_wanted_now and the getters, and begin_frame clears
 * it.
 */
#include "ui/window/repaint.hpp"

namespace qvn {
namespace {

// A slot at now+500 ms offered now+100 ms becomes now+100 ms; an empty slot takes any time.
void keep_earliest(std::optional<RepaintScheduler::Clock::time_point>& slot, RepaintScheduler::Clock::time_point at) {
    if (!slot || at < *slot) slot = at;
}

}  // namespace

void RepaintScheduler::request_repaint() {
    requested_.store(true);
    if (wake_) wake_();
}

bool RepaintScheduler::timed_frame_near(Clock::time_point now) const {
    // Near means at most kProgressFold ahead, or already past: a deadline at now+200 ms counts,
    // now+300 ms does not.
    return deadline_ && *deadline_ - now <= kProgressFold;
}

void RepaintScheduler::request_progress_repaint(Clock::time_point now) {
    {
        std::lock_guard lock(mutex_);
        progress_requested_ = true;
        if (timed_frame_near(now)) return;  // that frame shows it: nothing to wake for
    }
    if (wake_) wake_();
}

bool RepaintScheduler::frame_wanted_now(Clock::time_point now) const {
    if (requested_.load()) return true;
    std::lock_guard lock(mutex_);
    return progress_requested_ && !timed_frame_near(now);
}

void RepaintScheduler::request_repaint_after(Clock::duration delay, Clock::time_point now) {
    // Zero or negative delays become an immediate request that also wakes the loop; positive
    // delays do not wake it.
    if (delay <= Clock::duration::zero()) {
        request_repaint();
        return;
    }
    std::lock_guard lock(mutex_);
    keep_earliest(deadline_, now + delay);
}

void RepaintScheduler::request_animation_frame(Clock::duration delay, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // Negative delays clamp to zero, so the deadline is never before now.
    keep_earliest(animation_deadline_, now + std::max(delay, Clock::duration::zero()));
}

void RepaintScheduler::begin_frame() {
    requested_.store(false);
    std::lock_guard lock(mutex_);
    progress_requested_ = false;
    deadline_.reset();
    animation_deadline_.reset();
}

std::optional<RepaintScheduler::Clock::time_point> RepaintScheduler::deadline() const {
    std::lock_guard lock(mutex_);
    return deadline_;
}

std::optional<RepaintScheduler::Clock::time_point> RepaintScheduler::animation_deadline() const {
    std::lock_guard lock(mutex_);
    return animation_deadline_;
}

}  // namespace qvn
