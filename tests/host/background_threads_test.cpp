/*
 * Runs MemoryTrimmer and DelayedExit against a fake clock that records each sleep instead of
 * waiting. Each one lives in its own block, so its destructor stops the thread before the results
 * are checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "host/instance/delayed_exit.hpp"
#include "host/memory_trimmer.hpp"
#include "support/fake_clock.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

TEST(MemoryTrimmer, TrimsEveryPeriodOnlyWhileEnabled) {
    test::FakeClock clock;
    std::atomic<int> trims{0};
    // memory_trim_enabled is global, so it is cleared before the trimmer starts and again before
    // it is destroyed.
    memory_trim_enabled = false;
    {
        MemoryTrimmer trimmer(clock, MemoryTrimmer::kDefaultPeriod, [&] { ++trims; });
        // Twenty periods pass with trimming off and no trim happens, so the flag is read every
        // period.
        ASSERT_TRUE(test::wait_until([&] { return clock.sleeps().size() >= 20; }));
        EXPECT_EQ(trims.load(), 0);  // the window is visible: never trims
        memory_trim_enabled = true;
        ASSERT_TRUE(test::wait_until([&] { return trims.load() >= 3; }));
        memory_trim_enabled = false;
    }  // stops and joins
    // kDefaultPeriod comes out as 4 s for every recorded sleep.
    for (Clock::duration sleep : clock.sleeps()) EXPECT_EQ(sleep, Clock::duration(4s));
}

TEST(DelayedExit, SavesThenEndsAfterTheDelayAndEachQuitHasItsOwnTimer) {
    test::FakeClock clock;
    std::mutex mutex;
    std::vector<std::string> events;
    auto note = [&](const char* what) {
        std::lock_guard lock(mutex);
        events.push_back(what);
    };
    {
        DelayedExit exit(clock, DelayedExit::kDefaultDelay, [&] { note("save"); }, [&] { note("end"); });
        exit.start();
        ASSERT_TRUE(test::wait_until([&] {
            std::lock_guard lock(mutex);
            return events.size() == 2;
        }));
        // A second start after the first save and end gets its own 2500 ms wait, seen as a second
        // recorded sleep.
        exit.start();
        ASSERT_TRUE(test::wait_until([&] {
            std::lock_guard lock(mutex);
            return events.size() == 4;
        }));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"save", "end", "save", "end"}));
    EXPECT_EQ(clock.sleeps(), (std::vector<Clock::duration>{2500ms, 2500ms}));
}

TEST(DelayedExit, PendingTimerIsCancelledWithItsOwner) {
    std::atomic<bool> ended{false};
    {
        // With the real clock and an hour's delay, leaving the block shows the destructor cancels
        // the wait without calling end.
        DelayedExit exit(SystemClock::instance(), std::chrono::hours(1), [] {}, [&] { ended = true; });
        exit.start();
    }  // must not wait the hour
    EXPECT_FALSE(ended.load());
}

}  // namespace
}  // namespace qvn
