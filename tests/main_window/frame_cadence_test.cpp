// The main window's frames in time, as the window loop paces them: the frame fixture is driven by
// a FramePacer on the fixture's clock, with the engine's scheduler telling of moved figures every
// 500 ms as it does while downloads are active.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "main_window/frame_fixture.hpp"
#include "ui/window/frame_pacer.hpp"

namespace qvn {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using test::FrameFixture;
using Clock = FramePacer::Clock;

constexpr milliseconds kSchedulerTick{500};
// A frame's work takes time: its timers start from a moment after the frame did.
constexpr milliseconds kFrameWork{4};

struct PacedWindow {
    explicit PacedWindow(FrameFixture& fixture, Clock::duration frame_work = kFrameWork)
        : f(fixture), work(frame_work) {
        f.ui.services().now = [this] { return f.now_value; };
    }

    // Runs the loop for `span`; `on_tick` changes the engine at each scheduler tick before its repaint.
    void run(Clock::duration span, const std::function<void()>& on_tick = [] {}) {
        const Clock::time_point end = f.now_value + span;
        RepaintScheduler& repaint = f.ui.services().repaint;
        for (;;) {
            FramePacer::Demand demand{repaint.frame_wanted_now(f.now_value), repaint.deadline(),
                                      repaint.animation_deadline()};
            if (f.ui.services().animations.in_progress(f.ui.time())) demand.animation = Clock::time_point{};
            const std::optional<Clock::time_point> due = pacer.next_frame(demand);
            if (next_tick <= end && (!due || next_tick < *due)) {  // the tick comes while the loop waits
                f.now_value = std::max(f.now_value, next_tick);
                next_tick += kSchedulerTick;
                on_tick();
                repaint.request_progress_repaint(f.now_value);
                continue;
            }
            if (!due || *due > end) break;
            const Clock::time_point at = std::max(f.now_value, *due);
            // The toolkit needs time to pass between frames, if only a little (a follow-up frame).
            if (built > 0) f.ui.set_frame_time(std::max(std::chrono::duration<double>(at - last_frame).count(), 1e-6));
            last_frame = at;
            pacer.start_frame(at);
            f.now_value = at + work;
            f.frame();
            ++built;
            if (pacer.finish_frame(f.window.visible)) ++rendered;
        }
        f.now_value = end;
    }
    void reset_counts() { built = rendered = 0; }

    FrameFixture& f;
    Clock::duration work;
    FramePacer pacer;
    Clock::time_point next_tick = f.now_value;
    Clock::time_point last_frame{};
    int built = 0;
    int rendered = 0;
};

void grow(FrameFixture& f, std::uint64_t id, std::uint64_t total, std::uint64_t per_tick) {
    f.set_engine([&](EngineState& s) {
        Download* d = s.find(id);
        d->total = total;
        d->downloaded += per_tick;
        d->speed_bps = static_cast<double>(per_tick) * 2.0;
    });
}

TEST(FrameCadence, AHiddenWindowRendersNothingYetAFinishStillOpensThePopupAndItsToast) {
    FrameFixture f(MainAppStart{std::nullopt, true});
    f.window.visible = false;  // started with --background
    f.set_engine([](EngineState& s) { s.settings.finish_popup = true; });
    const auto id = f.harness.add_record(Status::Downloading, "movie.mkv");
    PacedWindow window(f);
    window.run(seconds(1), [&] { grow(f, id, 40ull << 30, 1 << 20); });  // past the re-hiding frames
    window.reset_counts();
    window.run(seconds(10), [&] { grow(f, id, 40ull << 30, 1 << 20); });
    EXPECT_EQ(window.rendered, 0);
    // The frame's logic kept its 250 ms cadence (counted from a moment into each frame), without
    // a frame more.
    EXPECT_GE(window.built, 39);
    EXPECT_LE(window.built, 41);
    EXPECT_TRUE(f.app.hidden);

    f.set_engine([&](EngineState& s) { s.find(id)->status = Status::Completed; });
    window.reset_counts();
    window.run(seconds(1));
    ASSERT_TRUE(f.app.finish_popup.has_value());
    ASSERT_TRUE(f.app.toast.has_value());
    EXPECT_EQ(f.app.toast->text, "Downloaded \u201cmovie.mkv\u201d");
    EXPECT_TRUE(f.window.visible);
    EXPECT_GT(window.rendered, 0) << "the popup is seen";
}

TEST(FrameCadence, ShownWindowDrawsOnItsTimersWhileASlowBarHasNothingToGlide) {
    FrameFixture f;
    const auto id = f.harness.add_record(Status::Downloading, "big.iso");
    PacedWindow window(f);
    window.run(seconds(1), [&] { grow(f, id, 40ull << 30, 4 << 20); });  // the first frames settle
    window.reset_counts();
    window.run(seconds(10), [&] { grow(f, id, 40ull << 30, 4 << 20); });
    EXPECT_EQ(window.rendered, window.built);
    EXPECT_GE(window.rendered, 39);
    EXPECT_LE(window.rendered, 41);
}

// The scheduler's tick is not in step with the window's timer: landing a moment after a timed
// frame began, its figures wait for the next timed frame instead of drawing one more.
TEST(FrameCadence, AnEngineTickJustAfterATimedFrameAddsNoFrame) {
    FrameFixture f;
    const auto id = f.harness.add_record(Status::Downloading, "big.iso");
    PacedWindow window(f, Clock::duration::zero());
    window.run(seconds(1), [&] { grow(f, id, 40ull << 30, 4 << 20); });
    window.next_tick = window.last_frame + milliseconds(1);
    window.reset_counts();
    window.run(seconds(10), [&] { grow(f, id, 40ull << 30, 4 << 20); });
    EXPECT_GE(window.rendered, 39);
    EXPECT_LE(window.rendered, 41);
}

TEST(FrameCadence, AConnectingRowAnimatesAtMost30FramesASecondAndNotAtAllWhileHidden) {
    FrameFixture f;
    // Two, as the speed card takes one out of the list for its own strip, which has no bar for it.
    f.harness.add_record(Status::Connecting, "unknown-size.bin");
    f.harness.add_record(Status::Connecting, "no-answer.bin");
    PacedWindow window(f);
    window.run(seconds(1));  // the first frames settle
    window.reset_counts();
    window.run(seconds(10));
    EXPECT_GE(window.rendered, 280) << "the indeterminate bar moves";
    EXPECT_LE(window.rendered, 301);

    f.app.hidden = true;
    f.window.visible = false;
    window.run(seconds(1));  // the hidden window's re-hiding frames
    window.reset_counts();
    window.run(seconds(10));
    EXPECT_EQ(window.rendered, 0);
    EXPECT_LE(window.built, 42);
}

}  // namespace
}  // namespace qvn
