/*
 * Runs the real engine, scheduler task included, through EngineHarness. It uses 2 ms ticks, a wall
 * clock the test sets by hand, and a download runner that counts starts per id and then blocks
 * until its job is cancelled, so statuses change only through scheduler decisions. Tests read
 * state under state_mutex and jobs under jobs_mutex, and use test::eventually to wait for the
 * scheduler thread. They cover starting the queue up to the limit, retrying a failed save,
 * restarting resumable downloads when bonding is switched on, and the daily stop and start times.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "engine/operations.hpp"
#include "engine_harness.hpp"
#include "platform/local_time.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::EngineHarness;

// The real scheduler task on short ticks, with a wall clock the test moves.
class SchedulerTask : public ::testing::Test {
protected:
    SchedulerTask() {
        // Half past some minute, so that whole minutes later lie between two readings.
        const auto minute = std::chrono::time_point_cast<std::chrono::minutes>(std::chrono::system_clock::now());
        start_ = minute + 30s;
        // Kept as an atomic count because the scheduler thread reads it through wall_clock while
        // the test moves it.
        wall_ = start_.time_since_epoch().count();
    }

    EngineOptions options() {
        EngineOptions options;
        options.timing.tick_interval = 2ms;
        options.timing.previous_job_poll = 1ms;
        options.wall_clock = [this] { return WallTime(WallTime::duration(wall_.load())); };
        // starts_ is indexed by download id, so ids added in these tests must stay below 8.
        options.download_runner = [this](Engine&, const JobShared& job, std::uint64_t id, RateLimiter&) -> JobOutcome {
            starts_[id]++;
            test::Gate never;
            never.wait(job.cancel.get_token());
            // A job ends only through cancellation, and reports that as a failure.
            return fail(make_cancelled_error());
        };
        return options;
    }
    void move_wall_clock_to(WallTime when) { wall_ = when.time_since_epoch().count(); }

    // Hour and minute of the local clock at `offset` after the start.
    std::pair<std::uint8_t, std::uint8_t> local_hour_minute(std::chrono::seconds offset) {
        // Because start_ is at half past a minute, offsets of 60 s and 180 s name whole local
        // minutes whose :00 lies after start_ and no later than start_ plus the offset.
        const auto local = local_time_at(std::chrono::system_clock::to_time_t(start_ + offset));
        return {static_cast<std::uint8_t>(local->hour), static_cast<std::uint8_t>(local->minute)};
    }

    std::vector<Status> statuses(EngineHarness& harness) {
        std::lock_guard lock(harness.engine->state_mutex);
        std::vector<Status> all;
        for (const Download& download : harness.engine->state.downloads) all.push_back(download.status);
        return all;
    }

    WallTime start_;
    std::atomic<WallTime::rep> wall_;
    std::array<std::atomic<int>, 8> starts_{};
};

TEST_F(SchedulerTask, StartsTheQueueUpToTheLimitSavesAndRepaints) {
    EngineHarness harness(options());
    std::atomic<int> repaints{0};
    harness.engine->set_repaint([&] { ++repaints; });
    {
        std::lock_guard lock(harness.engine->state_mutex);
        harness.engine->state.settings.max_concurrent = 2;
    }
    for (int i = 0; i < 3; ++i) harness.add_record(Status::Queued);
    {
        std::lock_guard lock(harness.engine->state_mutex);
        // Marking the state dirty makes a tick save state.json.
        harness.engine->state.dirty = true;
    }
    ASSERT_TRUE(test::eventually([&] {
        // With a limit of 2, the first two queued records are started and show Connecting, while
        // the third waits.
        return statuses(harness) == std::vector{Status::Connecting, Status::Connecting, Status::Queued};
    }));
    ASSERT_TRUE(test::eventually([&] { return std::filesystem::exists(harness.folder / "state.json"); }));
    ASSERT_TRUE(test::eventually([&] { return repaints > 0; }));
    // The third record is still Queued after later ticks, so the limit holds while the two jobs
    // block.
    EXPECT_EQ(statuses(harness)[2], Status::Queued);
}

TEST_F(SchedulerTask, FailedSaveIsTriedAgainAndToldOnceThroughTheNotice) {
    EngineHarness harness(options());
    std::atomic<int> repaints{0};
    harness.engine->set_repaint([&] { ++repaints; });
    std::filesystem::create_directory(harness.folder / "state.json.tmp");  // the write is refused
    harness.add_record(Status::Paused, "kept.bin");
    {
        std::lock_guard lock(harness.engine->state_mutex);
        harness.engine->state.dirty = true;
    }
    std::optional<std::string> notice;
    ASSERT_TRUE(test::eventually([&] {
        std::lock_guard lock(harness.engine->state_mutex);
        // Taking the notice out also clears it, so the final check can see whether it is set a
        // second time.
        notice = std::exchange(harness.engine->state.load_notice, std::nullopt);
        return notice.has_value();
    }));
    EXPECT_NE(notice->find("couldn't be saved"), std::string::npos) << *notice;
    // The notice carries the operating-system error text of the refused write.
    EXPECT_NE(notice->find("Is a directory"), std::string::npos) << *notice;
    // The repaint is asked for after the notice is set and the lock let go.
    EXPECT_TRUE(test::eventually([&] { return repaints > 0; }));

    // Nothing changes any more: only the retry can bring the download into the file.
    std::filesystem::remove(harness.folder / "state.json.tmp");
    ASSERT_TRUE(test::eventually([&] {
        std::lock_guard lock(harness.engine->state_mutex);
        // save_failure clearing shows that the retry succeeded even though no new change marked
        // the state dirty.
        return !harness.engine->state.save_failure.has_value();
    }));
    EXPECT_NE(test::read_file(harness.folder / "state.json").find("kept.bin"), std::string::npos);
    std::lock_guard lock(harness.engine->state_mutex);
    EXPECT_EQ(harness.engine->state.load_notice, std::nullopt);  // the same failure was told once
}

TEST_F(SchedulerTask, ChangingTheNetworksRestartsOnlyFileDownloadsThatCanResume) {
    EngineOptions opts = options();
    // Media downloads run here and block until cancelled; they don't count in starts_, so has_job
    // tracks them instead.
    opts.media_runner = [](Engine&, const std::string&, const JobShared& job, std::uint64_t) -> Result<void> {
        test::Gate never;
        never.wait(job.cancel.get_token());
        return {};
    };
    EngineHarness harness(std::move(opts));
    const auto resumable = harness.add_record(Status::Queued);
    harness.edit(resumable, [](Download& d) {
        d.resumable = true;
        d.segments = {Segment{0, 500, 100}, Segment{500, 1000, 600}};
    });
    // Without ranges a restart would begin again from byte 0.
    const auto single = harness.add_record(Status::Queued);
    harness.edit(single, [](Download& d) {
        d.resumable = false;
        d.segments = {Segment{0, 1000, 400}};
    });
    const auto video = harness.add_record(Status::Queued);
    harness.edit(video, [](Download& d) { d.media = MediaSpec{}; });
    {
        std::lock_guard lock(harness.engine->state_mutex);
        harness.engine->state.settings.max_concurrent = 3;
    }
    ASSERT_TRUE(test::eventually([&] {
        return starts_[resumable] == 1 && starts_[single] == 1 && harness.has_job(video);
    }));
    auto generation = [&](std::uint64_t id) {
        std::lock_guard lock(harness.engine->jobs_mutex);
        // Read under the jobs lock; at() requires the job to exist. The test expects the
        // generation unchanged for jobs that aren't restarted.
        return harness.engine->jobs.at(id).generation;
    };
    const std::uint64_t video_generation = generation(video);
    const std::uint64_t single_generation = generation(single);

    {
        std::lock_guard lock(harness.engine->state_mutex);
        // Switching on network bonding is the change that triggers restarts.
        harness.engine->state.settings.bond_networks = true;
    }
    // Only the resumable file download is started a second time.
    ASSERT_TRUE(test::eventually([&] { return starts_[resumable] == 2; }));
    EXPECT_EQ(harness.status(resumable), Status::Connecting);
    EXPECT_EQ(starts_[single], 1);
    EXPECT_EQ(harness.status(single), Status::Connecting);
    EXPECT_EQ(generation(single), single_generation);
    // The non-resumable download and the media download keep their jobs and generations.
    EXPECT_EQ(generation(video), video_generation);
}

TEST_F(SchedulerTask, DailyStopPausesEverythingAndTheStartTimeQueuesItAgain) {
    EngineHarness harness(options());
    // The stop is at the next local minute and the start two minutes after it; the wall clock is
    // still at start_, before both.
    const auto [stop_hour, stop_minute] = local_hour_minute(60s);
    const auto [start_hour, start_minute] = local_hour_minute(180s);
    {
        std::lock_guard lock(harness.engine->state_mutex);
        Settings& settings = harness.engine->state.settings;
        settings.max_concurrent = 2;
        settings.schedule = Schedule{true, start_hour, start_minute, true, stop_hour, stop_minute};
    }
    const auto user_paused = harness.add_record(Status::Paused);
    for (int i = 0; i < 3; ++i) harness.add_record(Status::Queued);
    ASSERT_TRUE(test::eventually([&] {
        // The user-paused record stays Paused; with a limit of 2 the next two start and the last
        // waits.
        return statuses(harness) ==
               std::vector{Status::Paused, Status::Connecting, Status::Connecting, Status::Queued};
    }));

    move_wall_clock_to(start_ + 60s);
    ASSERT_TRUE(test::eventually([&] {
        return statuses(harness) == std::vector{Status::Paused, Status::Paused, Status::Paused, Status::Paused};
    }));
    {
        std::lock_guard lock(harness.engine->state_mutex);
        EXPECT_TRUE(harness.engine->state.queue_stopped);
        for (const Download& download : harness.engine->state.downloads) {
            // sched_paused marks only the records the schedule paused, leaving the user's own
            // pause unmarked.
            EXPECT_EQ(download.sched_paused, download.id != user_paused) << download.id;
        }
    }
    {
        std::lock_guard lock(harness.engine->jobs_mutex);
        EXPECT_TRUE(harness.engine->jobs.empty());
    }

    move_wall_clock_to(start_ + 180s);
    ASSERT_TRUE(test::eventually([&] {
        // The start time requeues the schedule-paused records, and the limit again starts two of
        // them in list order.
        return statuses(harness) ==
               std::vector{Status::Paused, Status::Connecting, Status::Connecting, Status::Queued};
    }));
    std::lock_guard lock(harness.engine->state_mutex);
    EXPECT_FALSE(harness.engine->state.queue_stopped);
}

}  // namespace
}  // namespace qvn
