/*
 * Runs the engine with a fake download body while four threads fire random operations at once,
 * then checks that everything settles. The body reports 20 chunks of progress, returns a cancelled
 * error once its job is stopped, and fails about one run in three. After the threads finish,
 * pause_all is repeated until no job remains and no download is connecting or downloading.
 * Shutdown must then leave no task running.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include <fmt/format.h>

#include "engine/job_task.hpp"
#include "engine/new_downloads/add_requests.hpp"
#include "engine/operations.hpp"
#include "engine_harness.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::EngineHarness;

// Start, pause, remove, restart and the queue from several threads at once while the scheduler
// ticks and bodies finish on their own: nothing may race, deadlock or leave a download busy.
TEST(EngineStress, ConcurrentOperationsSettle) {
    EngineOptions options;
    // Millisecond ticks and polls make the scheduler and the restart waits run many times during
    // each thread's 300 steps.
    options.timing.tick_interval = 1ms;
    options.timing.previous_job_poll = 1ms;
    options.download_runner = [](Engine& engine, const JobShared& job, std::uint64_t id, RateLimiter&) -> JobOutcome {
        // thread_local because bodies run on several threads at once and must not share one
        // generator.
        thread_local std::minstd_rand random(std::random_device{}());
        for (int chunk = 0; chunk < 20; ++chunk) {
            if (job.cancel.get_token().stop_requested()) return fail(make_cancelled_error());
            job.received->fetch_add(100);
            job.network_tally->add("eth0", 100);
            // Even chunks add a connection and odd ones remove it, so after 20 chunks the net
            // change is zero.
            adjust_live_connections(engine, id, job.cancel.get_token(), chunk % 2 == 0 ? 1 : -1);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        }
        if (random() % 3 == 0) return fail(DownloadError{"Connection timed out"});
        return {};
    };
    EngineHarness harness(std::move(options));
    {
        std::lock_guard lock(harness.engine->state_mutex);
        // Three slots for six records keep some of them waiting in the queue.
        harness.engine->state.settings.max_concurrent = 3;
    }
    for (int i = 0; i < 6; ++i) harness.add_record(Status::Queued, fmt::format("f{}.bin", i));

    auto act = [&](unsigned seed) {
        std::minstd_rand random(seed);
        for (int step = 0; step < 300; ++step) {
            // Ids up to 12 reach past the six records added first, hitting ids that are unknown,
            // added during the run, or removed.
            const std::uint64_t id = 1 + random() % 12;
            switch (random() % 8) {
                case 0: start_download(harness.engine, *harness.runtime, id, false); break;
                case 1: pause_download(*harness.engine, id); break;
                case 2: remove_download(harness.engine, *harness.runtime, id, random() % 2 == 0); break;
                case 3: {
                    auto previous = stop_job(*harness.engine, id);
                    harness.runtime->spawn([&harness, id, previous](std::stop_token stop) {
                        restart_when_stopped(harness.engine, *harness.runtime, id, std::nullopt, previous, stop);
                    });
                    break;
                }
                case 4: random() % 2 ? pause_all(*harness.engine) : resume_all(*harness.engine); break;
                case 5: {
                    DownloadSpec spec;
                    spec.url = "http://127.0.0.1/new.bin";
                    spec.folder = harness.folder.path();
                    spec.start = random() % 2 == 0;
                    add_download(harness.engine, *harness.runtime, std::move(spec));
                    break;
                }
                case 6: save_state(*harness.engine); break;
                default: std::this_thread::sleep_for(100us); break;
            }
        }
    };
    {
        // The jthreads join when this scope ends, so every action is done before settling is
        // checked.
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < 4; ++t) threads.emplace_back(act, 1234 + t);
    }

    // pause_all runs on every try, and jobs_mutex is taken before state_mutex for the check.
    ASSERT_TRUE(test::eventually([&] {
        pause_all(*harness.engine);
        std::lock_guard jobs_lock(harness.engine->jobs_mutex);
        std::lock_guard state_lock(harness.engine->state_mutex);
        if (!harness.engine->jobs.empty()) return false;
        for (const Download& download : harness.engine->state.downloads) {
            if (download.status == Status::Connecting || download.status == Status::Downloading) return false;
        }
        return true;
    }));
    harness.runtime->shutdown();
    EXPECT_EQ(harness.runtime->running_task_count(), 0u);
}

}  // namespace
}  // namespace qvn
