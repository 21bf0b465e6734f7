/*
 * Checks that SystemClock::sleep_for returns false when its stop token fires during an hour-long
 * wait, and true when a wait, even of zero, runs out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/clock.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

TEST(SystemClock, SleepEndsPromptlyWhenStopped) {
    std::stop_source stop;
    // Starts true so the test fails if the thread never stores a result.
    bool completed = true;
    std::jthread sleeper([&] { completed = SystemClock::instance().sleep_for(stop.get_token(), 1h); });
    stop.request_stop();
    sleeper.join();
    EXPECT_FALSE(completed);
}

TEST(SystemClock, ShortSleepCompletes) {
    std::stop_source stop;
    EXPECT_TRUE(SystemClock::instance().sleep_for(stop.get_token(), 1ms));
    EXPECT_TRUE(SystemClock::instance().sleep_for(stop.get_token(), 0ms));
}

}  // namespace
}  // namespace qvn
