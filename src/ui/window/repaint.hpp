#pragma once
// Repaint requests for a window that draws only when needed: "now" from any thread, "after a
// delay" from the window thread, of which the earliest wins, and the next frame of a running
// animation, which a hidden window never draws. A "progress" request from any thread only says
// that figures moved: a timed frame due within kProgressFold shows them, and without one it is a
// "now". It is judged once the frame that runs meanwhile has set its timers.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace qvn {

class RepaintScheduler {
public:
    using Clock = std::chrono::steady_clock;

    // `wake` interrupts the window loop's wait for events; it must be callable from any thread.
    explicit RepaintScheduler(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

    // The window redraws every 250 ms while downloads run; moved figures wait for that frame.
    static constexpr Clock::duration kProgressFold = std::chrono::milliseconds(250);

    // Thread-safe: asks for a frame as soon as possible.
    void request_repaint();
    // Thread-safe: figures moved; shown by the next timed frame, or as soon as possible.
    void request_progress_repaint(Clock::time_point now);
    // Asks for a frame at `now + delay` at the latest; an earlier request stays.
    void request_repaint_after(Clock::duration delay, Clock::time_point now);
    // Window thread: an animation shows something new from `now + delay` on. The loop paces
    // these frames and draws none while the window is hidden.
    void request_animation_frame(Clock::duration delay, Clock::time_point now);

    // Called by the loop at the start of a frame: clears what this frame satisfies.
    void begin_frame();
    bool repaint_requested() const { return requested_.load(); }
    // A frame is wanted as soon as possible at `now`: asked for, or figures moved and no timed
    // frame is near enough to show them.
    bool frame_wanted_now(Clock::time_point now) const;
    std::optional<Clock::time_point> deadline() const;
    std::optional<Clock::time_point> animation_deadline() const;

private:
    bool timed_frame_near(Clock::time_point now) const;  // with mutex_ held

    std::function<void()> wake_;
    std::atomic<bool> requested_{false};
    mutable std::mutex mutex_;
    std::optional<Clock::time_point> deadline_;
    std::optional<Clock::time_point> animation_deadline_;
    bool progress_requested_ = false;
};

}  // namespace qvn
