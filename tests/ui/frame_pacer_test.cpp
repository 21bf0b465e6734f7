/*
 * Tests FramePacer, which works out when the next frame is due from a Demand (a repaint flag, a
 * timer time and an animation step time) and from its own state. Each frame is start_frame(now)
 * followed by finish_frame(visible), and finish_frame reports whether the frame was rendered.
 * Input, and the first frame after the window is seen again, get an immediate follow-up frame; a
 * timed frame gets none. Continuous animation is held to at most one frame per kAnimationInterval,
 * and a hidden window keeps its timers but gets no animation frames.
 */
#include "ui/window/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace qvn {
namespace {

using std::chrono::milliseconds;
using Clock = FramePacer::Clock;
using Demand = FramePacer::Demand;

// Placed well after the clock's epoch, so a default time_point cannot be mistaken for a time near
// the frames under test.
const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(5);

// Draws frames while the pacer has one due, each at its due time; the frames' start times.
std::vector<Clock::time_point> frames_until(FramePacer& pacer, Clock::time_point end, bool visible,
                                            const Demand& every_frame) {
    std::vector<Clock::time_point> starts;
    Clock::time_point now = t0;
    // Stops when no frame is due at all or when the next one falls after `end`.
    for (auto due = pacer.next_frame(every_frame); due && *due <= end; due = pacer.next_frame(every_frame)) {
        // A frame whose due time has already passed starts now, so start times never go backwards.
        now = std::max(now, *due);
        pacer.start_frame(now);
        pacer.finish_frame(visible);
        starts.push_back(now);
    }
    return starts;
}

// A frame is due by `now`. An empty answer (no frame at all) fails, though it would read as the
// clock's epoch, which is always "due".
::testing::AssertionResult due_by(const std::optional<Clock::time_point>& due, Clock::time_point now) {
    if (!due.has_value()) return ::testing::AssertionFailure() << "no frame is due at all";
    if (*due > now) {
        return ::testing::AssertionFailure()
               << "the frame is due " << std::chrono::duration<double, std::milli>(*due - now).count() << " ms later";
    }
    return ::testing::AssertionSuccess();
}

// The first frame of a window, after which nothing is asked for.
FramePacer settled_pacer(bool visible) {
    FramePacer pacer;
    // After the first frame and its follow-up, an empty Demand yields no frame.
    for (int i = 0; i < 2; ++i) {  // the first frame and its follow-up
        pacer.start_frame(t0);
        pacer.finish_frame(visible);
    }
    return pacer;
}

TEST(FramePacer, ATimedWakeDrawsOneFrameAndInputTwo) {
    FramePacer pacer = settled_pacer(true);
    EXPECT_FALSE(pacer.next_frame({}).has_value());

    const Clock::time_point timer = t0 + milliseconds(250);
    ASSERT_EQ(pacer.next_frame({false, timer, {}}), timer);
    pacer.start_frame(timer);
    EXPECT_TRUE(pacer.finish_frame(true));
    EXPECT_FALSE(pacer.next_frame({}).has_value()) << "a timed frame has no follow-up";

    pacer.note_input();
    const Clock::time_point typed = timer + milliseconds(5);
    ASSERT_TRUE(due_by(pacer.next_frame({}), typed)) << "input is answered at once, not paced";
    pacer.start_frame(typed);
    pacer.finish_frame(true);
    ASSERT_TRUE(due_by(pacer.next_frame({}), typed)) << "and its follow-up at once too";
    pacer.start_frame(typed);
    pacer.finish_frame(true);
    EXPECT_FALSE(pacer.next_frame({}).has_value());
}

TEST(FramePacer, AContinuousAnimationGetsAtMostOneFramePer33Ms) {
    struct Case {
        const char* name;
        Demand demand;
    };
    const Case cases[] = {
        {"an animation that always wants its next frame", {false, {}, t0}},
        {"an animation and a repaint asked from another thread", {true, {}, t0}},
        {"repaints asked again and again", {true, t0, {}}},
    };
    for (const Case& c : cases) {
        FramePacer pacer = settled_pacer(true);
        const std::vector<Clock::time_point> starts = frames_until(pacer, t0 + std::chrono::seconds(1), true, c.demand);
        // With frames at least 33 ms apart, one second holds at most 1000 / 33, about 30.3, so at
        // most 30 frames.
        EXPECT_GE(starts.size(), 29u) << c.name;
        EXPECT_LE(starts.size(), 30u) << c.name;
        for (std::size_t i = 1; i < starts.size(); ++i) {
            EXPECT_GE(starts[i] - starts[i - 1], FramePacer::kAnimationInterval) << c.name;
        }
    }
    EXPECT_GE(FramePacer::kAnimationInterval, milliseconds(33));
}

TEST(FramePacer, AnAnimationAskingForALaterStepWaitsForIt) {
    FramePacer pacer = settled_pacer(true);
    EXPECT_EQ(pacer.next_frame({false, {}, t0 + milliseconds(40)}), t0 + milliseconds(40));
    // The animation step at 40 ms comes before the 250 ms timer, so the earlier time wins.
    EXPECT_EQ(pacer.next_frame({false, t0 + milliseconds(250), t0 + milliseconds(40)}), t0 + milliseconds(40));
}

TEST(FramePacer, AHiddenWindowRendersNothingAndGetsNoAnimationFramesButKeepsItsTimers) {
    FramePacer pacer = settled_pacer(false);
    // Hidden, an animation that wants a frame now gets none.
    EXPECT_FALSE(pacer.next_frame({false, {}, t0}).has_value());
    const Clock::time_point timer = t0 + milliseconds(250);
    EXPECT_EQ(pacer.next_frame({false, timer, t0}), timer);
    pacer.start_frame(timer);
    // The timed frame runs but is not rendered, since the window is hidden.
    EXPECT_FALSE(pacer.finish_frame(false));

    // Shown again: that frame is rendered, and one more follows it at once to settle its layout.
    const Clock::time_point shown = timer + milliseconds(250);
    pacer.start_frame(shown);
    EXPECT_TRUE(pacer.finish_frame(true));
    ASSERT_TRUE(due_by(pacer.next_frame({}), shown)) << "the frame after the first one seen again";
    pacer.start_frame(shown + milliseconds(1));
    pacer.finish_frame(true);
    EXPECT_FALSE(pacer.next_frame({}).has_value());
    // Once the window has settled, an animation step asked for at `shown` is held back to one
    // interval after the last frame's start.
    EXPECT_EQ(pacer.next_frame({false, {}, shown}), shown + milliseconds(1) + FramePacer::kAnimationInterval);
}

}  // namespace
}  // namespace qvn
