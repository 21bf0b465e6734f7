/*
 * Groups the engine operations that start, pause, resume and remove downloads and save the state.
 * A job stays in jobs while it is current. stop_job moves it to stopping_jobs, and the next
 * start_download or remove_download takes it from there; their tasks wait until the old job's live
 * workers are gone before touching files. Where both locks are held, jobs_mutex is taken before
 * state_mutex. Saves use numbered snapshots, so a caller can wait for a save that includes its
 * change.
 */
#include "engine/operations.hpp"

#include <algorithm>

#include "engine/files/finished_file.hpp"
#include "engine/files/part_file.hpp"
#include "engine/job_task.hpp"
#include "engine/save_outcome.hpp"

namespace qvn {
namespace {

bool same_target(const Download& a, const Download& b) {
    return a.dir == b.dir && a.file_name == b.file_name;
}

// A download has created its part file once it holds a plan; a video download keeps none.
bool created_part_file(const Download& download) {
    return !download.media && !download.segments.empty();
}

}  // namespace

bool pause_record(EngineState& state, std::uint64_t id) {
    Download* download = state.find(id);
    // Only queued or active records are paused; any other record is left as it is and false is
    // returned.
    if (!download || !(download->status == Status::Queued || is_active(download->status))) {
        return false;
    }
    download->status = Status::Paused;
    download->speed_bps = 0.0;
    download->open_connections = 0;
    return true;
}

void start_download(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, std::uint64_t id,
                    bool only_if_queued) {
    // jobs_mutex is held across the whole start, so two starts of one id cannot both register a
    // job.
    std::unique_lock jobs_lock(engine->jobs_mutex);
    std::uint64_t speed_limit = 0;
    {
        std::lock_guard state_lock(engine->state_mutex);
        Download* download = engine->state.find(id);
        if (!download) return;
        // An active or completed record is never started here.
        if (is_active(download->status) || download->status == Status::Completed) return;
        if (only_if_queued && download->status != Status::Queued) return;
        download->status = Status::Connecting;
        download->error.reset();
        download->sched_paused = false;
        speed_limit = download->speed_limit;
        engine->state.dirty = true;
    }
    // fetch_add returns the previous value, so each job gets its own generation, which
    // write_outcome compares against.
    const std::uint64_t generation = engine->job_generation.fetch_add(1);
    JobShared shared;

    // Every earlier job of this download must have ended before the new one touches its files:
    // one that was stopped, and one still registered, which the new job replaces.
    std::vector<JobShared> previous;
    {
        std::lock_guard stopping_lock(engine->stopping_jobs_mutex);
        if (auto it = engine->stopping_jobs.find(id); it != engine->stopping_jobs.end()) {
            previous.push_back(std::move(it->second));
            engine->stopping_jobs.erase(it);
        }
    }
    // A job still registered is cancelled and aborted here, and the new job's task then waits for
    // it.
    if (auto it = engine->jobs.find(id); it != engine->jobs.end()) {
        it->second.shared.cancel.request_stop();
        it->second.task.abort();
        previous.push_back(it->second.shared);
        engine->jobs.erase(it);
    }

    // Each job gets its own limiter, built from the record's speed limit read above.
    auto limiter = std::make_shared<RateLimiter>(engine->clock, speed_limit);
    // The job task counts as live from its spawn, so a job stopped before its thread first ran is
    // still waited for; the count goes when the task's closure is released (run or dropped).
    auto alive = std::make_shared<LiveWorkerGuard>(shared.live_workers);
    TaskHandle task = runtime.spawn(
        shared.cancel, [engine, previous = std::move(previous), id, generation, shared, limiter,
                        alive = std::move(alive)](std::stop_token) mutable {
            run_download_job(engine, std::move(previous), id, generation, shared, limiter);
        });
    // Registered before jobs_mutex is released, so the new job's write_outcome, which needs that
    // lock, always finds its entry.
    engine->jobs[id] = RunningJob{std::move(task), std::move(limiter), std::move(shared), generation};
    jobs_lock.unlock();
    engine->request_repaint();
}

// Returns nothing when no job is registered, and then leaves stopping_jobs untouched.
std::optional<JobShared> stop_job(Engine& engine, std::uint64_t id) {
    RunningJob job;
    {
        std::lock_guard lock(engine.jobs_mutex);
        auto it = engine.jobs.find(id);
        if (it == engine.jobs.end()) return std::nullopt;
        job = std::move(it->second);
        engine.jobs.erase(it);
    }
    // Stop and abort run outside jobs_mutex. The shared parts stay in stopping_jobs until a later
    // start or remove takes them.
    job.shared.cancel.request_stop();
    job.task.abort();
    {
        std::lock_guard lock(engine.stopping_jobs_mutex);
        engine.stopping_jobs[id] = job.shared;
    }
    return job.shared;
}

void pause_download(Engine& engine, std::uint64_t id) {
    (void)stop_job(engine, id);
    // The job is stopped first: with cancel requested, its own outcome is dropped and cannot
    // overwrite Paused.
    std::lock_guard lock(engine.state_mutex);
    pause_record(engine.state, id);
    engine.state.dirty = true;
}

void pause_all(Engine& engine) {
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard lock(engine.state_mutex);
        for (const Download& download : engine.state.downloads) {
            if (download.status == Status::Queued || is_active(download.status)) {
                ids.push_back(download.id);
            }
        }
    }
    // Ids are gathered first and paused after the state lock is released, because pause_download
    // takes jobs_mutex and then the state lock itself.
    for (std::uint64_t id : ids) pause_download(engine, id);
}

void resume_all(Engine& engine) {
    std::lock_guard lock(engine.state_mutex);
    // Paused and failed records go back to Queued with their error cleared. Nothing is started
    // here.
    engine.state.queue_stopped = false;
    for (Download& download : engine.state.downloads) {
        if (download.status == Status::Paused || download.status == Status::Failed) {
            download.status = Status::Queued;
            download.error.reset();
        }
    }
    engine.state.dirty = true;
}

void remove_download(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, std::uint64_t id,
                     bool delete_file) {
    (void)stop_job(*engine, id);
    std::optional<Download> removed;
    bool part_file_in_use = false;
    {
        std::lock_guard lock(engine->state_mutex);
        auto& downloads = engine->state.downloads;
        auto it = std::find_if(downloads.begin(), downloads.end(),
                               [id](const Download& download) { return download.id == id; });
        if (it != downloads.end()) {
            removed = std::move(*it);
            downloads.erase(it);
            // When another record has the same folder and file name, it still needs the part file,
            // so the file is kept.
            part_file_in_use = std::any_of(downloads.begin(), downloads.end(),
                                           [&](const Download& other) { return same_target(other, *removed); });
        }
        engine->state.dirty = true;
    }
    // The job just stopped, or one stopped earlier that may still be winding down.
    std::optional<JobShared> previous;
    {
        std::lock_guard lock(engine->stopping_jobs_mutex);
        if (auto it = engine->stopping_jobs.find(id); it != engine->stopping_jobs.end()) {
            previous = std::move(it->second);
            engine->stopping_jobs.erase(it);
        }
    }
    // Even with no record found, the stopping entry has already been taken out above.
    if (!removed) return;

    std::vector<std::filesystem::path> paths;
    if (created_part_file(*removed) && !part_file_in_use) {
        paths.push_back(part_file_path(*removed));
    }
    std::optional<Download> finished;
    // The finished file is deleted only on request, and only for a completed record.
    if (delete_file && removed->status == Status::Completed) finished = std::move(removed);
    // With nothing to delete, no task is spawned and the stopping entry is dropped.
    if (paths.empty() && !finished) return;
    runtime.spawn([engine, previous = std::move(previous), paths = std::move(paths), finished = std::move(finished)](
                      std::stop_token stop) mutable {
        delete_files_when_stopped(*engine, std::move(previous), paths, stop);
        // A finished download has no job left writing its file: one guarded unlink, also at shutdown.
        if (finished) remove_finished_file(*finished);
    });
}

StateSnapshot take_state_snapshot(Engine& engine) {
    std::lock_guard lock(engine.state_mutex);
    return copy_state_snapshot(engine);
}

// The caller must hold state_mutex; take_state_snapshot takes it before calling this.
StateSnapshot copy_state_snapshot(Engine& engine) {
    StateSnapshot snapshot;
    // Generations start at 1: the counter's old value plus one, so the first snapshot is 1.
    snapshot.generation = engine.save_generation.fetch_add(1) + 1;
    snapshot.state.downloads = engine.state.downloads;
    snapshot.state.settings = engine.state.settings;
    snapshot.state.next_id = engine.state.next_id;
    return snapshot;
}

void write_state_snapshot(Engine& engine, const StateSnapshot& snapshot) {
    // With saving disabled, nothing is written and no outcome is noted.
    if (!engine.saving_enabled) return;
    note_save_outcome(engine, engine.state_file.save(snapshot.generation, snapshot.state));
}

void save_state(Engine& engine) { write_state_snapshot(engine, take_state_snapshot(engine)); }

// The generation the next snapshot will get. With save_generation at 5 the mark is 6, and any
// snapshot numbered 6 or more is taken after this call, so it includes changes made before it.
std::uint64_t state_change_mark(const Engine& engine) { return engine.save_generation.load() + 1; }

void save_state_through(Engine& engine, std::uint64_t mark) {
    // urgent_save_mutex lets one caller save at a time, so a caller waiting here can find its mark
    // already saved and return.
    std::lock_guard one_writer(engine.urgent_save_mutex);
    if (engine.state_file.last_saved_generation() >= mark) return;
    save_state(engine);
}

void spawn_link_check(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, LinkCheckRequest request,
                      std::shared_ptr<LinkCheckSlot> slot) {
    runtime.spawn([engine, request = std::move(request), slot = std::move(slot)](std::stop_token stop) {
        // The user agent is read when the task runs, not when it is spawned.
        std::string user_agent;
        {
            std::lock_guard lock(engine->state_mutex);
            user_agent = engine->state.settings.user_agent;
        }
        // The task's stop token is passed on, so a stop can end the request early.
        slot->store(check_link(*engine->http_client, request, user_agent, stop));
        engine->request_repaint();
    });
}

void spawn_media_probe(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, std::string link,
                       std::shared_ptr<ProbeSlot> slot) {
    runtime.spawn([engine, link = std::move(link), slot = std::move(slot)](std::stop_token stop) {
        // A prober fills the slot itself; without one, the slot gets a VideoInfo holding only the
        // link and an error.
        if (engine->media_prober) {
            engine->media_prober(engine, link, slot, stop);
            return;
        }
        VideoInfo info;
        info.url = link;
        info.error = kMediaUnavailableMessage;
        slot->store(std::move(info));
        engine->request_repaint();
    });
}

std::vector<std::shared_ptr<std::atomic<std::uint64_t>>> collect_network_counters(
    Engine& engine, const std::vector<std::string>& network_names) {
    std::vector<std::shared_ptr<std::atomic<std::uint64_t>>> counters;
    std::lock_guard lock(engine.network_counters_mutex);
    for (const std::string& name : network_names) {
        // operator[] adds an empty entry for a new name, which then gets a zero counter. The list
        // follows the order of network_names and shares its counters with the map.
        auto& counter = engine.network_counters[name];
        if (!counter) counter = std::make_shared<std::atomic<std::uint64_t>>(0);
        counters.push_back(counter);
    }
    return counters;
}

void adjust_live_connections(Engine& engine, std::uint64_t id, const std::stop_token& cancel,
                             int delta) {
    std::lock_guard lock(engine.state_mutex);
    // A cancelled job's change is ignored, because pausing and write_outcome already set
    // open_connections to 0.
    if (cancel.stop_requested()) return;
    Download* download = engine.state.find(id);
    if (!download) return;
    const int sum = static_cast<int>(download->open_connections) + delta;
    // The sum is clamped to fit the 8-bit field: 0 − 1 stays 0, and 255 + 1 stays 255.
    download->open_connections = static_cast<std::uint8_t>(std::clamp(sum, 0, 255));
}

}  // namespace qvn
