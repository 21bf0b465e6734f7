/*
 * Tests RateLimiter as a token bucket that may go into debt. Each acquire_bandwidth refills tokens
 * for the time since the last call, with the balance capped at a quarter second of the rate. It
 * then pays the bytes and sleeps for any debt at the current rate, and a rate of 0 means no limit.
 * StillClock records sleeps without moving time, so successive payments pile up debt; FakeClock
 * lets sleeps repay it, and the real clock checks that a stop ends a sleep.
 */
#include "engine/rate_limiter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "support/fake_clock.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

// Time that moves only when the test moves it: sleeps are recorded but take no time, so several
// payments can be made "at once", as by workers on other threads.
class StillClock final : public Clock {
public:
    time_point now() const override { return now_; }
    bool sleep_for(std::stop_token, duration how_long) override {
        sleeps.push_back(how_long);
        return true;
    }
    void advance(duration by) { now_ += by; }

    std::vector<duration> sleeps;

private:
    time_point now_{std::chrono::hours(1)};
};

class RateLimiterTest : public testing::Test {
protected:
    StillClock clock;
    std::stop_source stop;
};

TEST_F(RateLimiterTest, NoLimitReturnsAtOnceAndLeavesTheBucketAlone) {
    RateLimiter limiter(clock, 0);
    clock.advance(10s);
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 1'000'000'000));
    // Without a limit nothing is paid or refilled, so ten idle seconds add no tokens.
    EXPECT_EQ(limiter.tokens_for_test(), 0.0);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(RateLimiterTest, RefillIsCappedAtAQuarterSecond) {
    RateLimiter limiter(clock, 100'000);
    clock.advance(10s);
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 30'000));
    // Ten seconds would refill 1,000,000 tokens, but the cap keeps 25,000; paying 30,000 leaves
    // -5,000, which at 100,000 per second is a 50 ms sleep.
    EXPECT_DOUBLE_EQ(limiter.tokens_for_test(), -5'000.0);
    EXPECT_EQ(clock.sleeps, std::vector<Clock::duration>{50ms});
}

TEST_F(RateLimiterTest, PayersShareTheDebt) {
    RateLimiter limiter(clock, 1'048'576);
    clock.advance(1s);
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 512 * 1024));
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 256 * 1024));
    EXPECT_DOUBLE_EQ(limiter.tokens_for_test(), -524'288.0);
    // The cap leaves 262,144 tokens, so the first payment ends at -262,144 and sleeps 250 ms. The
    // second adds its 262,144 and sleeps 500 ms for the whole debt, not only its own share.
    EXPECT_EQ(clock.sleeps, (std::vector<Clock::duration>{250ms, 500ms}));
}

TEST_F(RateLimiterTest, TimeRepaysTheDebt) {
    RateLimiter limiter(clock, 1'000);
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 1'000));
    clock.advance(1s);
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 100));
    // One second at 1,000 per second repays the full -1,000 debt, since the cap limits only a
    // positive balance; paying 100 more then sleeps 100 ms.
    EXPECT_DOUBLE_EQ(limiter.tokens_for_test(), -100.0);
    EXPECT_EQ(clock.sleeps, (std::vector<Clock::duration>{1s, 100ms}));
}

TEST_F(RateLimiterTest, ALimitGivenLaterRefillsAtMostAQuarterSecond) {
    RateLimiter limiter(clock, 0);
    clock.advance(1h);
    limiter.set_rate(4'000);
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 1'000));
    // The hour spent without a limit refills only the 1,000-token cap of the new rate, which the
    // payment uses up without sleeping.
    EXPECT_DOUBLE_EQ(limiter.tokens_for_test(), 0.0);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(RateLimiterTest, ARateChangeKeepsTheTokens) {
    RateLimiter limiter(clock, 1'000);
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 2'000));
    limiter.set_rate(500);
    EXPECT_EQ(limiter.rate(), 500u);
    clock.advance(1s);
    EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 0));
    // The -2,000 debt survives set_rate; a second at 500 per second repays 500, and the remaining
    // -1,500 takes 3 s at the new rate.
    EXPECT_DOUBLE_EQ(limiter.tokens_for_test(), -1'500.0);
    EXPECT_EQ(clock.sleeps, (std::vector<Clock::duration>{2s, 3s}));
}

TEST(RateLimiterFakeClock, SleepsAdvanceVirtualTime) {
    test::FakeClock clock;
    std::stop_source stop;
    RateLimiter limiter(clock, 1'000);
    const auto start = clock.now();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(limiter.acquire_bandwidth(stop.get_token(), 500));
    // 5,000 bytes at 1,000 per second take 5 s.
    EXPECT_EQ(clock.now() - start, 5s);
}

TEST(RateLimiterStop, AStopEndsASleepPromptly) {
    // The real clock: a debt of an hour, ended by a stop request from another thread.
    RateLimiter limiter(SystemClock::instance(), 1);
    std::stop_source stop;
    auto paid = std::async(std::launch::async, [&] { return limiter.acquire_bandwidth(stop.get_token(), 3600); });
    // At 1 byte per second, 3,600 bytes mean an hour's sleep, so after 50 ms the call must still
    // be waiting.
    EXPECT_EQ(paid.wait_for(50ms), std::future_status::timeout);
    stop.request_stop();
    ASSERT_EQ(paid.wait_for(30s), std::future_status::ready);
    // A payment ended by a stop reports false.
    EXPECT_FALSE(paid.get());
}

TEST(KibToBytesPerSecond, MultipliesAndSaturates) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(kib_to_bytes_per_second(0), 0u);
    EXPECT_EQ(kib_to_bytes_per_second(1), 1024u);
    EXPECT_EQ(kib_to_bytes_per_second(kMax / 1024), kMax / 1024 * 1024);
    // One past the largest exact multiple would overflow, so the result saturates at the maximum.
    EXPECT_EQ(kib_to_bytes_per_second(kMax / 1024 + 1), kMax);
    EXPECT_EQ(kib_to_bytes_per_second(kMax), kMax);
}

}  // namespace
}  // namespace qvn
