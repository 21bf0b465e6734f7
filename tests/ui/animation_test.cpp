#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "ui/widgets/animation.hpp"
#include "ui/window/repaint.hpp"

namespace qvn {
namespace {

TEST(AnimationTest, StartsAtTheTargetThenMovesLinearly) {
    AnimationStore store;
    EXPECT_EQ(store.animate_bool(1, false, 0.12, 10.0), 0.0f);
    EXPECT_FALSE(store.in_progress(10.0));
    EXPECT_EQ(store.animate_bool(1, true, 0.12, 10.0), 0.0f);
    EXPECT_NEAR(store.animate_bool(1, true, 0.12, 10.06), 0.5f, 1e-5);
    EXPECT_TRUE(store.in_progress(10.06));
    EXPECT_EQ(store.animate_bool(1, true, 0.12, 10.2), 1.0f);
    EXPECT_FALSE(store.in_progress(10.2));
    // Keys are independent; a key seen first as true starts at 1.
    EXPECT_EQ(store.animate_bool(2, true, 0.12, 10.2), 1.0f);
}

TEST(AnimationTest, ReversalContinuesFromTheCurrentValue) {
    AnimationStore store;
    store.animate_bool(7, false, 1.0, 0.0);
    store.animate_bool(7, true, 1.0, 0.0);
    EXPECT_NEAR(store.animate_bool(7, true, 1.0, 0.3), 0.3f, 1e-5);
    EXPECT_NEAR(store.animate_bool(7, false, 1.0, 0.3), 0.3f, 1e-5);
    EXPECT_NEAR(store.animate_bool(7, false, 1.0, 0.5), 0.1f, 1e-5);
    EXPECT_EQ(store.animate_bool(7, false, 1.0, 0.6), 0.0f);
}

TEST(AnimationTest, ZeroDurationJumps) {
    AnimationStore store;
    store.animate_bool(3, false, 0.0, 1.0);
    EXPECT_EQ(store.animate_bool(3, true, 0.0, 1.0), 1.0f);
    EXPECT_FALSE(store.in_progress(1.0));
    // Switching to reduced motion mid-way finishes at once.
    store.animate_bool(3, false, 0.12, 2.0);
    EXPECT_EQ(store.animate_bool(3, false, 0.0, 2.01), 0.0f);
}

TEST(RepaintTest, EarliestDeadlineWinsUntilTheNextFrame) {
    RepaintScheduler scheduler;
    const auto t0 = RepaintScheduler::Clock::time_point{} + std::chrono::hours(1);
    scheduler.request_repaint_after(std::chrono::milliseconds(250), t0);
    scheduler.request_repaint_after(std::chrono::milliseconds(40), t0);
    scheduler.request_repaint_after(std::chrono::seconds(1), t0);
    EXPECT_EQ(scheduler.deadline(), t0 + std::chrono::milliseconds(40));
    EXPECT_FALSE(scheduler.repaint_requested());
    scheduler.begin_frame();
    EXPECT_EQ(scheduler.deadline(), std::nullopt);
    scheduler.request_repaint_after(std::chrono::milliseconds(0), t0);
    EXPECT_TRUE(scheduler.repaint_requested());
}

// Moved figures wait for a timed frame that comes soon enough; without one they are drawn at once.
// A request that comes while a frame runs is judged by the timers that frame sets.
TEST(RepaintTest, MovedFiguresWaitOnlyForATimedFrameThatIsNear) {
    using std::chrono::milliseconds;
    const auto t0 = RepaintScheduler::Clock::time_point{} + std::chrono::hours(1);
    struct Case {
        const char* what;
        std::optional<milliseconds> timer;  // set by the frame, after the request
        bool now_wanted;
        int wakes;
    };
    const Case cases[] = {
        {"no timed frame", std::nullopt, true, 1},
        {"the 250 ms frame", milliseconds(250), false, 1},
        {"a frame a second away", milliseconds(1000), true, 1},
    };
    for (const Case& c : cases) {
        int wakes = 0;
        RepaintScheduler scheduler([&wakes] { ++wakes; });
        scheduler.begin_frame();
        scheduler.request_progress_repaint(t0);  // lands while the frame runs
        if (c.timer) scheduler.request_repaint_after(*c.timer, t0);
        EXPECT_EQ(scheduler.frame_wanted_now(t0), c.now_wanted) << c.what;
        EXPECT_FALSE(scheduler.repaint_requested()) << c.what;
        EXPECT_EQ(wakes, c.wakes) << c.what;
        // Once the timer is set, the next moved figures do not even wake the loop.
        scheduler.request_progress_repaint(t0);
        EXPECT_EQ(wakes, c.now_wanted ? c.wakes + 1 : c.wakes) << c.what;
        scheduler.begin_frame();
        EXPECT_FALSE(scheduler.frame_wanted_now(t0)) << c.what;
    }
}

TEST(RepaintTest, RequestsFromOtherThreadsWakeTheLoop) {
    std::atomic<int> wakes{0};
    RepaintScheduler scheduler([&wakes] { ++wakes; });
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&scheduler] {
            for (int k = 0; k < 100; ++k) scheduler.request_repaint();
        });
    }
    threads.clear();
    EXPECT_EQ(wakes.load(), 400);
    EXPECT_TRUE(scheduler.repaint_requested());
    scheduler.begin_frame();
    EXPECT_FALSE(scheduler.repaint_requested());
}

}  // namespace
}  // namespace qvn
