/*
 * Times frames with three flags. input_ is set between frames. follow_up_ carries that input into
 * one extra immediate frame. shown_ records whether the last frame was rendered, so animations
 * pause while the window is hidden and the first frame seen again gets a follow-up.
 */
#include "ui/window/frame_pacer.hpp"

#include <algorithm>

namespace qvn {

void FramePacer::start_frame(Clock::time_point now) {
    last_start_ = now;
    started_ = true;
    // Input seen before this frame earns exactly one immediate follow-up; the follow-up frame
    // itself clears it.
    follow_up_ = input_;
    input_ = false;
}

bool FramePacer::finish_frame(bool visible) {
    if (visible && !shown_) follow_up_ = true;
    shown_ = visible;
    return visible;
}

std::optional<FramePacer::Clock::time_point> FramePacer::next_frame(const Demand& demand) const {
    // Returning the last start time, which has already passed, means the next frame is due at
    // once.
    if (!started_ || input_ || follow_up_) return last_start_;
    const Clock::time_point paced = last_start_ + kAnimationInterval;
    std::optional<Clock::time_point> due;
    const auto consider = [&](Clock::time_point at) {
        // Nothing other than input comes sooner than 1/30 s after the last start. For example, a
        // timer set 5 ms after the start fires at about 33 ms.
        at = std::max(at, paced);
        if (!due || at < *due) due = at;
    };
    if (demand.now) consider(paced);
    if (demand.timer) consider(*demand.timer);
    if (demand.animation && shown_) consider(*demand.animation);
    return due;
}

}  // namespace qvn
