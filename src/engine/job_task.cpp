/*
 * Runs a download's job to its end and records how it ended in the engine's state.
 * run_download_job first waits for earlier jobs of the same download. It then runs the media
 * runner, the engine's download runner or the built-in HTTP download, and hands the result to
 * write_outcome. write_outcome writes it only while the job is still registered under its
 * generation and not cancelled. The delete and restart tasks use the same wait, so they act only
 * after the old job has ended or the engine's time limit has passed.
 */
#include "engine/job_task.hpp"

#include <fmt/format.h>

#include "engine/download/download_completion.hpp"
#include "engine/download/http_download.hpp"
#include "engine/files/part_file.hpp"
#include "engine/operations.hpp"

namespace qvn {
namespace {

// A body that reports "cancelled" although nobody cancelled it must not leave the download
// looking busy forever.
constexpr const char* kInterrupted = "The download stopped unexpectedly. Try starting it again.";

JobOutcome failed(std::string message) { return fail(DownloadError{std::move(message)}); }

// Runs the media runner and, while it keeps failing with exactly kSignInMessage, runs it again up
// to attempt 4, showing each attempt in the status text. A download already removed yields the
// "removed" error instead.
JobOutcome run_media_job(Engine& engine, const JobShared& job, std::uint64_t id) {
    std::string cookie_browser;
    {
        std::lock_guard lock(engine.state_mutex);
        if (!engine.state.find(id)) return fail(DownloadError{"removed", false, false, true});
        cookie_browser = engine.state.settings.media_cookies_browser;
    }
    if (!engine.media_runner) return failed(kMediaUnavailableMessage);
    Result<void> run = engine.media_runner(engine, cookie_browser, job, id);
    for (int attempt = 2; attempt <= 4 && !run && run.error() == kSignInMessage; ++attempt) {
        {
            std::lock_guard lock(engine.state_mutex);
            if (Download* download = engine.state.find(id)) {
                download->status_text =
                    fmt::format("YouTube asked for a check. Trying again ({}/4)\u2026", attempt);
            }
        }
        engine.request_repaint();
        // The pause grows with the attempt: attempt 2 waits base + 2 × step, and attempt 4 waits
        // base + 4 × step.
        const auto pause = engine.timing.sign_in_retry_base + engine.timing.sign_in_retry_step * attempt;
        // A cancel during the pause ends the job as cancelled instead of running again.
        if (!engine.clock.sleep_for(job.cancel.get_token(), pause)) return fail(make_cancelled_error());
        run = engine.media_runner(engine, cookie_browser, job, id);
    }
    if (run) return {};
    return failed(run.error());
}

void write_outcome(Engine& engine, std::uint64_t id, std::uint64_t generation, const JobShared& job,
                   JobOutcome outcome) {
    {
        std::lock_guard jobs_lock(engine.jobs_mutex);
        auto it = engine.jobs.find(id);
        // Either a newer start replaced this job with another generation, or a pause or remove
        // asked it to stop; the record is no longer this job's to write.
        if (it == engine.jobs.end() || it->second.generation != generation ||
            job.cancel.stop_requested()) {
            return;  // no longer this download's job: the outcome is dropped
        }
        // Only a cancel that nobody requested reaches here. Showing it as a failure keeps the
        // record from staying in a busy status.
        if (!outcome && outcome.error().cancelled) outcome = failed(kInterrupted);
        engine.jobs.erase(it);

        // Taken while jobs_mutex is still held, the same order start_download uses, so removing
        // the job and updating the record happen together.
        std::lock_guard state_lock(engine.state_mutex);
        if (Download* download = engine.state.find(id)) {
            download->open_connections = 0;
            download->speed_bps = 0.0;
            download->status_text.reset();
            if (outcome) {
                mark_completed(*download, std::chrono::time_point_cast<DateTime::duration>(engine.wall_now()));
            } else {
                download->status = Status::Failed;
                download->error = outcome.error().message;
            }
        }
        engine.state.dirty = true;
    }
    engine.request_repaint();
}

}  // namespace

// Each job is polled until its live_workers count is zero. One deadline covers all of them, and
// reaching it also returns true, just as a clean end does.
bool wait_for_previous_jobs(Engine& engine, const std::vector<JobShared>& previous,
                            std::stop_token stop) {
    if (previous.empty()) return true;
    const auto deadline = engine.clock.now() + engine.timing.previous_job_timeout;
    for (const JobShared& job : previous) {
        while (job.live_workers->load() != 0 && engine.clock.now() < deadline) {
            if (!engine.clock.sleep_for(stop, engine.timing.previous_job_poll)) return false;
        }
    }
    return true;
}

void run_download_job(const std::shared_ptr<Engine>& engine, std::vector<JobShared> previous,
                      std::uint64_t id, std::uint64_t generation, JobShared job,
                      std::shared_ptr<RateLimiter> limiter) {
    const std::stop_token cancel = job.cancel.get_token();
    // The result is not checked here: a stop during the wait is caught by the stop check at the
    // start of the body below.
    wait_for_previous_jobs(*engine, previous, cancel);
    // Drops this task's copies of the older jobs' shared parts once the wait is over.
    previous.clear();

    bool is_media = false;
    {
        std::lock_guard lock(engine->state_mutex);
        const Download* download = engine->state.find(id);
        is_media = download && download->media;
    }
    JobOutcome outcome = [&]() -> JobOutcome {
        if (cancel.stop_requested()) return fail(make_cancelled_error());
        if (is_media) return run_media_job(*engine, job, id);
        // An engine without a download runner uses the built-in HTTP download.
        if (!engine->download_runner) return run_http_download(*engine, job, id, *limiter);
        return engine->download_runner(*engine, job, id, *limiter);
    }();
    write_outcome(*engine, id, generation, job, std::move(outcome));
}

void delete_files_when_stopped(Engine& engine, std::optional<JobShared> previous,
                               const std::vector<std::filesystem::path>& paths,
                               std::stop_token stop) {
    if (previous) {
        // A stop during the wait deletes nothing; a timeout still goes on to delete.
        if (!wait_for_previous_jobs(engine, {*previous}, stop)) return;
        previous.reset();
    }
    for (const auto& path : paths) remove_file_with_retries(path, engine.clock, stop, engine.timing.http);
}

void restart_when_stopped(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                          std::uint64_t id, std::optional<std::filesystem::path> part_path,
                          std::optional<JobShared> previous, std::stop_token stop) {
    if (previous) {
        if (!wait_for_previous_jobs(*engine, {*previous}, stop)) return;
        previous.reset();
    }
    // The part file is deleted before starting, so the new job begins without it. start_download
    // still refuses a record that is active or completed.
    if (part_path) remove_file_with_retries(*part_path, engine->clock, stop, engine->timing.http);
    start_download(engine, runtime, id, false);
}

}  // namespace qvn
