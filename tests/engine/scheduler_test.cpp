/*
 * Tests decide_tick, which reads and updates EngineState and the SchedulerMemory kept between
 * ticks, using one TickInput and the Timing. It returns a TickDecision naming the downloads to
 * start, whether to save, whether the stop time fired and the global rate. The fixture puts the
 * previous tick and last save at 1 h on the steady clock and the previous check at noon, with the
 * input half a second later on both clocks and the zone set to UTC. Further tests cover
 * tick_seconds and network_choice_changed.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/scheduling/scheduler.hpp"
#include "local_zone.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

// 12:00:00 UTC on 10 June 2026; the tests run in UTC.
const WallTime kNoon = std::chrono::system_clock::from_time_t(1781092800);

// Only id and status are set; every other field keeps its default.
Download record(std::uint64_t id, Status status) {
    Download download;
    download.id = id;
    download.status = status;
    return download;
}

class SchedulerTick : public ::testing::Test {
protected:
    SchedulerTick() {
        memory.previous_tick = Clock::time_point(1h);
        memory.last_save = memory.previous_tick;
        memory.previous_check = kNoon;
        // Half a second after the previous tick, matching dt_seconds and local_now.
        input.now = memory.previous_tick + 500ms;
        input.dt_seconds = 0.5;
        input.local_now = kNoon + 500ms;
    }
    // state and memory are updated in place, so a second call in one test sees the effects of the
    // first.
    TickDecision tick() { return decide_tick(state, memory, input, timing); }
    Status status(std::uint64_t id) { return state.find(id)->status; }

    test::LocalZone zone{"UTC"};
    EngineState state;
    SchedulerMemory memory;
    TickInput input;
    Timing timing;
};

TEST_F(SchedulerTick, StartsQueuedDownloadsUpToTheLimitInListOrder) {
    struct Case {
        std::uint64_t max_concurrent;
        bool queue_stopped;
        std::vector<std::uint64_t> started;
    };
    // Record 1 is downloading and counts toward the limit. With 3 there are two free places, taken
    // by 2 and 4 in list order; with 1 none are left; 0 starts nothing; and a stopped queue starts
    // nothing whatever the limit.
    const Case cases[] = {
        {3, false, {2, 4}},
        {1, false, {}},
        {0, false, {}},
        {10, false, {2, 4, 5, 6, 7}},
        {3, true, {}},
    };
    for (const Case& c : cases) {
        state = EngineState{};
        state.downloads = {record(1, Status::Downloading), record(2, Status::Queued), record(3, Status::Paused),
                           record(4, Status::Queued),      record(5, Status::Queued), record(6, Status::Queued),
                           record(7, Status::Queued)};
        state.settings.max_concurrent = c.max_concurrent;
        state.queue_stopped = c.queue_stopped;
        EXPECT_EQ(tick().to_start, c.started) << "limit " << c.max_concurrent << " stopped " << c.queue_stopped;
    }
}

TEST_F(SchedulerTick, DailyStartAndStopTimes) {
    struct Case {
        const char* what;
        bool start_enabled;
        int start_hour;
        bool stop_enabled;
        int stop_hour;
        bool stop_fired;
        bool queue_stopped;
        Status schedule_paused_after;
        std::vector<std::uint64_t> started;
    };
    // The tick crosses 12:00:00; record 1 was paused by the schedule, record 2 by the user,
    // record 3 waits in the queue.
    const Case cases[] = {
        {"start fires", true, 12, false, 0, false, false, Status::Queued, {1, 3}},
        {"start disabled", false, 12, false, 0, false, true, Status::Paused, {}},
        {"another start time", true, 13, false, 0, false, true, Status::Paused, {}},
        {"stop fires", false, 0, true, 12, true, true, Status::Paused, {}},
        {"both at the same minute: stop wins", true, 12, true, 12, true, true, Status::Queued, {}},
    };
    // A start time that fires clears queue_stopped, requeues only the record the schedule paused,
    // and starts it together with record 3. When both fire, the stop keeps the queue stopped and
    // reports stop_fired: record 1, requeued by the start, stays Queued, but nothing starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = EngineState{};
        Download by_schedule = record(1, Status::Paused);
        by_schedule.sched_paused = true;
        state.downloads = {by_schedule, record(2, Status::Paused), record(3, Status::Queued)};
        state.queue_stopped = true;
        state.settings.max_concurrent = 5;
        Schedule& schedule = state.settings.schedule;
        schedule.enabled = c.start_enabled;
        schedule.start_hour = static_cast<std::uint8_t>(c.start_hour);
        schedule.start_minute = 0;
        schedule.stop_enabled = c.stop_enabled;
        schedule.stop_hour = static_cast<std::uint8_t>(c.stop_hour);
        schedule.stop_minute = 0;
        // From 300 ms before noon to 500 ms after, so the tick crosses 12:00:00.
        memory.previous_check = kNoon - 300ms;

        const TickDecision decision = tick();
        EXPECT_EQ(decision.stop_fired, c.stop_fired);
        EXPECT_EQ(state.queue_stopped, c.queue_stopped);
        EXPECT_EQ(status(1), c.schedule_paused_after);
        EXPECT_EQ(status(2), Status::Paused);  // the user's pause stays
        EXPECT_EQ(decision.to_start, c.started);
        // Every tick moves previous_check to this tick's local time.
        EXPECT_EQ(memory.previous_check, input.local_now);
    }
}

TEST_F(SchedulerTick, SavesWhenDirtyAndEveryFewSecondsWhileActive) {
    struct Case {
        const char* what;
        bool dirty;
        Status status;
        std::chrono::milliseconds since_last_save;
        bool save;
    };
    // A dirty state saves at once. A clean one saves only while some download is active and
    // strictly more than the 3 s active_save_interval has passed since the last save. Connecting
    // counts as active.
    const Case cases[] = {
        {"dirty, idle", true, Status::Paused, 0ms, true},
        {"clean, idle for long", false, Status::Paused, 60000ms, false},
        {"clean, active, 3.5 s", false, Status::Downloading, 3500ms, true},
        {"clean, active, exactly 3 s", false, Status::Downloading, 3000ms, false},
        {"clean, connecting, 3.1 s", false, Status::Connecting, 3100ms, true},
    };
    for (const Case& c : cases) {
        state = EngineState{};
        state.downloads = {record(1, c.status)};
        state.dirty = c.dirty;
        memory.last_save = input.now - c.since_last_save;
        const TickDecision decision = tick();
        EXPECT_EQ(decision.save, c.save) << c.what;
        // The dirty flag is left clear after every tick, whether or not it saved.
        EXPECT_FALSE(state.dirty) << c.what;
        if (c.save) {
            EXPECT_EQ(memory.last_save, input.now) << c.what;
        }
    }
}

TEST_F(SchedulerTick, SpeedsActiveTimeAndLiveFigures) {
    Download running = record(1, Status::Downloading);
    running.downloaded = 900;
    Download fresh = record(2, Status::Connecting);
    Download paused = record(3, Status::Paused);
    paused.speed_bps = 55;
    paused.network_bytes = {{"eth0", 4}};
    state.downloads = {running, fresh, paused};

    memory.previous_received = {{1, 1000}};
    input.jobs.received = {{1, 2000}, {2, 500}};
    input.jobs.unwritten = {{1, 64}};
    input.jobs.network_tallies = {{1, {{"wlan0", 2000}}}};
    // Record 1 received 1,000 bytes beyond its remembered 1,000, over 0.5 s, and record 2 has no
    // remembered count. The paused record's speed is zeroed while its network_bytes stay. Running
    // records gain 500 active ms, copy downloaded into tick_downloaded, and take live_bytes and
    // network_bytes from the job figures.
    TickDecision decision = tick();
    EXPECT_TRUE(decision.active);
    EXPECT_DOUBLE_EQ(state.find(1)->speed_bps, 2000.0);  // 1000 bytes in 0.5 s, first sample taken as is
    EXPECT_DOUBLE_EQ(state.find(2)->speed_bps, 0.0);     // no earlier count: 0
    EXPECT_EQ(state.find(3)->speed_bps, 0.0);
    EXPECT_EQ(state.find(1)->active_ms, 500u);
    EXPECT_EQ(state.find(3)->active_ms, 0u);
    EXPECT_EQ(state.find(1)->tick_downloaded, 900u);
    EXPECT_EQ(state.find(1)->live_bytes, 64u);
    EXPECT_EQ(state.find(2)->live_bytes, 0u);
    EXPECT_EQ(state.find(1)->network_bytes, (std::vector<std::pair<std::string, std::uint64_t>>{{"wlan0", 2000}}));
    EXPECT_EQ(state.find(3)->network_bytes, (std::vector<std::pair<std::string, std::uint64_t>>{{"eth0", 4}}));

    // Next tick: smoothed 0.6 old + 0.4 sample; a counter that went down gives 0.
    input.jobs.received = {{1, 2500}, {2, 400}};
    input.dt_seconds = 0.001;
    decision = tick();
    // The first tick stored 2,000 as record 1's count, so 500 bytes in 1 ms give a 500,000 sample:
    // 0.6 × 2,000 + 0.4 × 500,000 = 201,200.
    EXPECT_DOUBLE_EQ(state.find(1)->speed_bps, 0.6 * 2000.0 + 0.4 * (500 / 0.001));
    // Record 2's count fell from 500 to 400, so its sample is 0.
    EXPECT_DOUBLE_EQ(state.find(2)->speed_bps, 0.0);
    EXPECT_EQ(state.find(1)->active_ms, 501u);  // at least 1 ms per tick
}

TEST_F(SchedulerTick, NetworkSpeedsAreSmoothedSortedAndZeroWhenIdle) {
    state.downloads = {record(1, Status::Downloading)};
    state.network_speeds = {{"wlan0", 100.0}};
    memory.previous_network_totals = {{"wlan0", 1000}, {"eth0", 5000}};
    input.network_totals = {{"wlan0", 1500}, {"eth0", 4000}, {"", 99999}, {"usb0", 700}};
    tick();
    const std::vector<std::pair<std::string, double>> active = {
        {"eth0", 0.0},  // the total went down
        {"usb0", 0.0},  // new: no delta yet
        {"wlan0", 0.4 * (500 / 0.5) + 0.6 * 100.0},
    };
    // wlan0 gained 500 bytes in 0.5 s, a sample of 1,000, giving 0.4 × 1,000 + 0.6 × 100 = 460.
    // The unnamed total is dropped and the list is sorted by name.
    EXPECT_EQ(state.network_speeds, active);

    state.downloads = {record(1, Status::Paused)};
    input.network_totals = {{"wlan0", 9000}};
    tick();
    // With nothing active, every listed interface reads 0, and only interfaces in this tick's
    // totals are kept.
    EXPECT_EQ(state.network_speeds, (std::vector<std::pair<std::string, double>>{{"wlan0", 0.0}}));
}

TEST_F(SchedulerTick, GlobalLimitSaturatesInsteadOfOverflowing) {
    state.settings.speed_limit_kib = 512;
    EXPECT_EQ(tick().global_rate, 512u * 1024u);
    state.settings.speed_limit_kib = std::numeric_limits<std::uint64_t>::max() / 2;
    // Half the maximum times 1,024 overflows, so the rate saturates; 0 KiB stays 0.
    EXPECT_EQ(tick().global_rate, std::numeric_limits<std::uint64_t>::max());
    state.settings.speed_limit_kib = 0;
    EXPECT_EQ(tick().global_rate, 0u);
}

TEST(TickSeconds, NeverZeroOrNegative) {
    const Clock::time_point t(10s);
    EXPECT_DOUBLE_EQ(tick_seconds(t, t + 500ms), 0.5);
    EXPECT_DOUBLE_EQ(tick_seconds(t, t), 0.001);
    // Zero or negative intervals become 1 ms, so per-second rates always divide by a positive
    // number.
    EXPECT_DOUBLE_EQ(tick_seconds(t, t - 1s), 0.001);
}

TEST(NetworkChoiceChanged, ComparesWithThePreviousTickOnly) {
    SchedulerMemory memory;
    // The first call only records the choice.
    EXPECT_FALSE(network_choice_changed(memory, {false, {}}));  // first tick
    EXPECT_FALSE(network_choice_changed(memory, {false, {}}));
    EXPECT_TRUE(network_choice_changed(memory, {true, {}}));
    // Any change to the flag or to the list counts, compared only with the call just before.
    EXPECT_TRUE(network_choice_changed(memory, {true, {"wlan0"}}));
    EXPECT_TRUE(network_choice_changed(memory, {true, {"eth0"}}));
    EXPECT_FALSE(network_choice_changed(memory, {true, {"eth0"}}));
}

}  // namespace
}  // namespace qvn
