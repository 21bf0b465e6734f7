/*
 * Checks how a started download job runs its body and writes the outcome back into its record. A
 * scripted body stands in for the real download: each run logs numbered start and end markers and
 * blocks on the job's stop token or on a gate, as the test set up. Tests start a job with
 * start_download, poll with eventually until the record reaches Completed or Failed, then read its
 * fields. Ordering tests compare log positions to prove a second run begins only after the first
 * has returned, covering pause, replacement and restart. Media retries use a fake clock, so pauses
 * are recorded rather than slept.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/job_task.hpp"
#include "engine/operations.hpp"
#include "engine_harness.hpp"
#include "support/fake_clock.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::EngineHarness;

// A download body whose every run is told apart: run n logs "start n" and "end n" and does what
// the test set up for it.
struct ScriptedBody {
    // Script for one run; a default Run neither blocks nor fails, and its default-constructed
    // outcome is treated as success by the tests that use runs = {{}}.
    struct Run {
        bool wait_for_stop = false;     // runs until its job is stopped
        test::Gate* finish_gate = nullptr;  // then waits here, whatever the stop says
        JobOutcome outcome;
    };

    // The returned lambda captures this, so the body must outlive the engine that calls it; each
    // test declares the body before the harness, so the harness is destroyed first.
    DownloadRunner runner() {
        return [this](Engine&, const JobShared& job, std::uint64_t, RateLimiter&) -> JobOutcome {
            // Run numbers are 1-based and taken from an atomic counter, so overlapping runs still
            // get distinct numbers; run 1 reads runs[0].
            const int n = ++calls;
            // Runs past the end of the script fall back to Run{}, so an unexpected extra run
            // finishes at once with success.
            Run run = n <= static_cast<int>(runs.size()) ? runs[n - 1] : Run{};
            log.add("start " + std::to_string(n));
            if (run.wait_for_stop) {
                // Nobody opens this gate, so the wait ends only when the job's cancel token is
                // stopped.
                test::Gate never;
                never.wait(job.cancel.get_token());
            }
            // A body that keeps working after the stop: it stays here until the test opens the
            // gate, whatever the stop token says.
            if (run.finish_gate) run.finish_gate->wait();
            log.add("end " + std::to_string(n));
            return run.outcome;
        };
    }

    std::vector<Run> runs;
    // Atomic because the tests read it from their own thread while runs increment it.
    std::atomic<int> calls{0};
    test::EventLog log;
};

// The 1 ms poll keeps the wait for a previous job responsive, so a second run starts soon after
// the first one returns.
EngineOptions options_with(ScriptedBody& body) {
    EngineOptions options = EngineHarness::without_scheduler();
    options.download_runner = body.runner();
    options.timing.previous_job_timeout = 60s;  // the wait must end because the old job ended
    options.timing.previous_job_poll = 1ms;
    return options;
}

// Only the two final statuses count; Paused does not, so pause tests wait on the body's log
// instead.
bool job_settled(EngineHarness& harness, std::uint64_t id) {
    const Status status = harness.status(id);
    return status == Status::Completed || status == Status::Failed;
}

// After a successful run, downloaded is raised to the total (480 becomes 500), segments are
// cleared, connection count, speed and status text are reset, the job is unregistered and the
// state is marked dirty.
TEST(DownloadJob, SuccessCompletesTheRecord) {
    ScriptedBody body;
    body.runs = {{}};
    EngineHarness harness(options_with(body));
    const auto id = harness.add_record(Status::Queued);
    harness.edit(id, [](Download& d) {
        d.total = 500;
        d.downloaded = 480;
        d.segments = {Segment{0, 500, 480}};
        d.open_connections = 3;
        d.speed_bps = 10;
        d.status_text = "x";
    });
    start_download(harness.engine, *harness.runtime, id, false);
    ASSERT_TRUE(test::eventually([&] { return job_settled(harness, id); }));
    const Download done = harness.record(id);
    EXPECT_EQ(done.status, Status::Completed);
    EXPECT_TRUE(done.finished);
    EXPECT_TRUE(done.segments.empty());
    EXPECT_EQ(done.downloaded, 500u);
    EXPECT_EQ(done.open_connections, 0);
    EXPECT_EQ(done.speed_bps, 0.0);
    EXPECT_FALSE(done.status_text);
    EXPECT_FALSE(harness.has_job(id));
    EXPECT_TRUE(harness.dirty());
}

// With no total set there is nothing to raise the count to, so the 77 bytes already counted stay
// as they are.
TEST(DownloadJob, CompletingWithoutAKnownSizeKeepsTheCount) {
    ScriptedBody body;
    body.runs = {{}};
    EngineHarness harness(options_with(body));
    const auto id = harness.add_record(Status::Queued);
    harness.edit(id, [](Download& d) { d.downloaded = 77; });
    start_download(harness.engine, *harness.runtime, id, false);
    ASSERT_TRUE(test::eventually([&] { return job_settled(harness, id); }));
    EXPECT_EQ(harness.record(id).downloaded, 77u);
}

TEST(DownloadJob, FailuresShowTheirMessageAndAStrayCancelNeverLeavesItBusy) {
    struct Case {
        DownloadError failure;
        std::string shown;
    };
    // The first case's text is shown as is; a cancelled error from a job nobody stopped becomes a
    // retry hint, and the record still ends Failed with no job left behind.
    const std::vector<Case> cases = {
        {DownloadError{"Connection timed out"}, "Connection timed out"},
        // The body says "cancelled" although nobody stopped the job.
        {make_cancelled_error(), "The download stopped unexpectedly. Try starting it again."},
    };
    for (const Case& c : cases) {
        ScriptedBody body;
        // One run that returns the case's failure immediately.
        body.runs = {{false, nullptr, fail(c.failure)}};
        EngineHarness harness(options_with(body));
        const auto id = harness.add_record(Status::Queued);
        start_download(harness.engine, *harness.runtime, id, false);
        ASSERT_TRUE(test::eventually([&] { return job_settled(harness, id); }));
        EXPECT_EQ(harness.status(id), Status::Failed);
        EXPECT_EQ(harness.record(id).error, c.shown);
        EXPECT_FALSE(harness.has_job(id));
    }
}

// The body blocks until stopped and then returns success; the pause must win, so the record stays
// Paused.
TEST(DownloadJob, PauseDropsTheOutcomeOfABodyThatFinishedAnyway) {
    ScriptedBody body;
    body.runs = {{true, nullptr, {}}};  // ends "successfully" once stopped
    EngineHarness harness(options_with(body));
    const auto id = harness.add_record(Status::Queued);
    start_download(harness.engine, *harness.runtime, id, false);
    ASSERT_TRUE(test::eventually([&] { return body.log.contains("start 1"); }));
    pause_download(*harness.engine, id);
    ASSERT_TRUE(test::eventually([&] { return body.log.contains("end 1"); }));
    // Shutting the runtime down before reading the status means a late write from the ended run
    // would already be in place.
    harness.runtime->shutdown();
    EXPECT_EQ(harness.status(id), Status::Paused);
}

TEST(DownloadJob, StartingAgainWaitsUntilTheStoppedJobHasEnded) {
    test::Gate old_job_still_writing;
    ScriptedBody body;
    body.runs = {{true, &old_job_still_writing, {}}, {false, nullptr, {}}};
    EngineHarness harness(options_with(body));
    const auto id = harness.add_record(Status::Queued);
    start_download(harness.engine, *harness.runtime, id, false);
    ASSERT_TRUE(test::eventually([&] { return body.log.contains("start 1"); }));

    pause_download(*harness.engine, id);
    start_download(harness.engine, *harness.runtime, id, false);
    // The record shows Connecting at once, even though the new run has not begun.
    EXPECT_EQ(harness.status(id), Status::Connecting);
    // For 50 ms the old run is held at its gate; no second run may start in that window.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(body.log.contains("start 2"));
    old_job_still_writing.open();

    ASSERT_TRUE(test::eventually([&] { return job_settled(harness, id); }));
    // Comparing log positions proves the second run began only after the first returned.
    EXPECT_LT(body.log.position("end 1"), body.log.position("start 2"));
    EXPECT_EQ(harness.status(id), Status::Completed);
}

TEST(DownloadJob, AReplacedJobIsWaitedForAndItsOutcomeDropped) {
    test::Gate old_job_finishing;
    ScriptedBody body;
    body.runs = {{false, &old_job_finishing, {}},  // would complete the download
                 {false, nullptr, fail(DownloadError{"Disk error: No space left on device"})}};
    EngineHarness harness(options_with(body));
    const auto id = harness.add_record(Status::Queued);
    start_download(harness.engine, *harness.runtime, id, false);
    ASSERT_TRUE(test::eventually([&] { return body.log.contains("start 1"); }));

    // The record was set back while its job was still registered: a new start replaces the job.
    harness.edit(id, [](Download& d) { d.status = Status::Failed; });
    start_download(harness.engine, *harness.runtime, id, false);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(body.log.contains("start 2"));
    old_job_finishing.open();

    // The edit already set Failed, so job_settled alone is true at once; waiting for two calls
    // ensures the second run has finished too.
    ASSERT_TRUE(test::eventually([&] { return body.calls == 2 && job_settled(harness, id); }));
    harness.runtime->shutdown();
    // The first run's success is dropped; the record keeps the second run's disk error.
    EXPECT_LT(body.log.position("end 1"), body.log.position("start 2"));
    EXPECT_EQ(harness.status(id), Status::Failed);
    EXPECT_EQ(harness.record(id).error, "Disk error: No space left on device");
}

TEST(DownloadJob, RestartWaitsForTheOldJobThenDeletesThePartFileAndStarts) {
    test::Gate old_job_still_writing;
    ScriptedBody body;
    body.runs = {{true, &old_job_still_writing, {}}, {false, nullptr, {}}};
    EngineHarness harness(options_with(body));
    const auto id = harness.add_record(Status::Queued, "r.bin");
    const auto part = harness.folder / "r.bin.qvnpart";
    test::write_file(part, "old data");
    start_download(harness.engine, *harness.runtime, id, false);
    ASSERT_TRUE(test::eventually([&] { return body.log.contains("start 1"); }));

    // stop_job hands back the stopped job so the restart task can wait on it; previous is captured
    // by value into that task.
    auto previous = stop_job(*harness.engine, id);
    harness.edit(id, [](Download& d) { d.status = Status::Queued; });
    harness.runtime->spawn([&, previous](std::stop_token stop) {
        restart_when_stopped(harness.engine, *harness.runtime, id, part, previous, stop);
    });
    std::this_thread::sleep_for(50ms);
    // The part file must survive while the old run is still blocked at its gate.
    EXPECT_TRUE(std::filesystem::exists(part));
    old_job_still_writing.open();
    ASSERT_TRUE(test::eventually([&] { return job_settled(harness, id); }));
    // Once the old run ended, the part file was deleted before the second run, which is the second
    // call counted below.
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_EQ(body.calls, 2);
}

// Builds the engine directly rather than through the harness and sets no media runner, so a record
// with a MediaSpec fails with a fixed message instead of running.
TEST(DownloadJob, WithoutAMediaBodyAVideoDownloadFailsWithAClearMessage) {
    test::TempDir folder("qvn-nobody");
    EngineOptions options = EngineHarness::without_scheduler();
    options.data_dir = folder.path();
    auto [engine, runtime] = create_engine(std::move(options));
    Download download;
    download.id = 1;
    download.media = MediaSpec{};
    {
        std::lock_guard lock(engine->state_mutex);
        // Records are pushed under state_mutex because engine threads read the same state.
        engine->state.downloads.push_back(download);
    }
    start_download(engine, *runtime, 1, false);
    ASSERT_TRUE(test::eventually([&] {
        std::lock_guard lock(engine->state_mutex);
        return engine->state.find(1)->status == Status::Failed;
    }));
    runtime->shutdown();
    std::lock_guard lock(engine->state_mutex);
    EXPECT_EQ(engine->state.find(1)->error, "Video and audio downloads aren't available in this version.");
}

// A sign-in failure is retried up to four runs with pauses of 7, 9 and 11 seconds; any other error
// or a success ends the retries, so each case's pause list has one entry fewer than its runs.
TEST(DownloadJob, MediaSignInFailuresAreTriedFourTimesWithGrowingPauses) {
    struct Case {
        std::vector<std::string> failures;  // one per run; empty text means success
        std::string final_error;            // empty: Completed
        std::vector<std::chrono::seconds> pauses;
    };
    const std::string sign_in(kSignInMessage);
    const Case cases[] = {
        {{sign_in, sign_in, sign_in, sign_in}, sign_in, {7s, 9s, 11s}},
        {{sign_in, "Video unavailable"}, "Video unavailable", {7s}},
        {{sign_in, ""}, "", {7s}},
    };
    for (const Case& c : cases) {
        test::FakeClock clock;
        std::atomic<int> runs{0};
        std::mutex seen_mutex;
        std::vector<std::string> seen_texts;
        EngineOptions options = EngineHarness::without_scheduler();
        options.clock = &clock;
        options.media_runner = [&](Engine& engine, const std::string&, const JobShared&,
                                   std::uint64_t id) -> Result<void> {
            {
                std::lock_guard lock(engine.state_mutex);
                std::lock_guard seen_lock(seen_mutex);
                // Captures the status text each run sees when it begins, to check the retry
                // counter shown on later runs.
                seen_texts.push_back(engine.state.find(id)->status_text.value_or(""));
            }
            // at() throws if the job makes more runs than the case scripts.
            const std::string failure = c.failures.at(runs++);
            if (failure.empty()) return {};
            return fail(failure);
        };
        EngineHarness harness(std::move(options));
        const auto id = harness.add_record(Status::Queued);
        harness.edit(id, [](Download& d) { d.media = MediaSpec{}; });
        start_download(harness.engine, *harness.runtime, id, false);
        ASSERT_TRUE(test::eventually([&] { return job_settled(harness, id); }));

        const Download done = harness.record(id);
        EXPECT_EQ(runs, static_cast<int>(c.failures.size()));
        if (c.final_error.empty()) {
            EXPECT_EQ(done.status, Status::Completed);
        } else {
            EXPECT_EQ(done.error, c.final_error);
        }
        EXPECT_FALSE(done.status_text);
        std::vector<std::chrono::seconds> pauses;
        // Fake-clock sleeps are truncated to whole seconds for comparison.
        for (auto sleep : clock.sleeps()) pauses.push_back(std::chrono::duration_cast<std::chrono::seconds>(sleep));
        EXPECT_EQ(pauses, c.pauses);
        std::lock_guard seen_lock(seen_mutex);
        // Index n is run n + 1, so the second run shows 2/4 and the fourth shows 4/4; the first
        // run's text is not checked.
        for (std::size_t n = 1; n < seen_texts.size(); ++n) {
            EXPECT_EQ(seen_texts[n], "YouTube asked for a check. Trying again (" + std::to_string(n + 1) + "/4)\u2026");
        }
    }
}

}  // namespace
}  // namespace qvn
