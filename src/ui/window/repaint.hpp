#pragma once
// Repaint requests for a window that draws only when needed: "now" from any thread, "after a
// delay" from the window thread, of which the earliest wins, and the next frame of a running
// animation, which a hidden window never draws.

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

    // Thread-safe: asks for a frame as soon as possible.
    void request_repaint();
    // Asks for a frame at `now + delay` at the latest; an earlier request stays.
    void request_repaint_after(Clock::duration delay, Clock::time_point now);
    // Window thread: an animation shows something new from `now + delay` on. The loop paces
    // these frames and draws none while the window is hidden.
    void request_animation_frame(Clock::duration delay, Clock::time_point now);

    // Called by the loop at the start of a frame: clears what this frame satisfies.
    void begin_frame();
    bool repaint_requested() const { return requested_.load(); }
    std::optional<Clock::time_point> deadline() const;
    std::optional<Clock::time_point> animation_deadline() const;

private:
    std::function<void()> wake_;
    std::atomic<bool> requested_{false};
    mutable std::mutex mutex_;
    std::optional<Clock::time_point> deadline_;
    std::optional<Clock::time_point> animation_deadline_;
};

}  // namespace qvn
