#pragma once
// When the window loop builds its next frame, and whether a frame reaches the screen.
//
// Input is answered at once, and the frame after an input frame follows at once too, because an
// immediate-mode interface shows hover and layout changes one frame late. Every other frame (a
// repaint asked from any thread, a timer, an animation) starts no sooner than one animation
// interval after the previous frame, so nothing draws more than 30 frames a second unless the user
// is busy with the window. A hidden window still builds its frames at the same cadence (the
// frame's logic must go on) but renders none of them and draws no animation frames.

#include <chrono>
#include <optional>

namespace qvn {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kAnimationInterval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 30.0));

    // What the previous frame and the world ask for.
    struct Demand {
        bool now = false;                             // a repaint as soon as possible
        std::optional<Clock::time_point> timer;       // a repaint at this time
        std::optional<Clock::time_point> animation;   // an animation frame from this time on
    };

    // Input reached the window (or it needs redrawing): the next frame comes at once and one
    // more follows it.
    void note_input() { input_ = true; }
    bool input_pending() const { return input_; }

    // A frame starts at `now`.
    void start_frame(Clock::time_point now);
    // The frame is built; `visible`: the window can be seen now. True when the frame is to be
    // rendered and shown. The first frame that is seen again after hidden ones gets a follow-up.
    bool finish_frame(bool visible);

    // When the next frame is due: none (wait for input), or a time (at once when it has passed).
    std::optional<Clock::time_point> next_frame(const Demand& demand) const;

private:
    Clock::time_point last_start_{};
    bool started_ = false;
    bool input_ = false;
    bool follow_up_ = false;
    bool shown_ = false;  // the last frame was rendered
};

}  // namespace qvn
