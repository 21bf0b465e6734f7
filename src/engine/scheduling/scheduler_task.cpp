/*
 * Runs the engine once per tick. Each tick gathers job progress, network counters and the clock,
 * and lets decide_tick choose under the state lock. The choice is then carried out after that lock
 * is released: the global rate is set, downloads are restarted, paused or started, a save goes to
 * the blocking pool and a repaint is requested. SchedulerMemory carries the previous tick, save
 * and check times, and the last network choice, from one tick to the next, so it must come from
 * initial_scheduler_memory before the first tick. run_scheduler paces the ticks on the engine
 * clock, and spawn_scheduler runs that loop as a runtime task.
 */
#include "engine/scheduling/scheduler_task.hpp"

#include "engine/operations.hpp"

namespace qvn {
namespace {

// Copies the unwritten count, the received count and the network tally of every job, each under
// jobs_mutex, so that decide_tick can read plain values without holding that lock.
JobSnapshot snapshot_jobs(Engine& engine) {
    JobSnapshot snapshot;
    {
        std::lock_guard lock(engine.jobs_mutex);
        for (const auto& [id, job] : engine.jobs) snapshot.unwritten[id] = job.shared.unwritten->load();
    }
    {
        std::lock_guard lock(engine.jobs_mutex);
        for (const auto& [id, job] : engine.jobs) snapshot.received[id] = job.shared.received->load();
    }
    {
        std::lock_guard lock(engine.jobs_mutex);
        for (const auto& [id, job] : engine.jobs) snapshot.network_tallies[id] = job.shared.network_tally->copy();
    }
    return snapshot;
}

// Gathers the matching ids under state_mutex and releases the lock before returning. Callers then
// act on the ids without the lock, which they need because stop_and_pause takes state_mutex
// itself.
std::vector<std::uint64_t> ids_where(Engine& engine, bool (*wanted)(const Download&)) {
    std::lock_guard lock(engine.state_mutex);
    std::vector<std::uint64_t> ids;
    for (const Download& download : engine.state.downloads) {
        if (wanted(download)) ids.push_back(download.id);
    }
    return ids;
}

// Stops a job and leaves its record Paused; returns the id for what follows.
void stop_and_pause(Engine& engine, std::uint64_t id) {
    (void)stop_job(engine, id);
    // The lock is taken only after stop_job has returned. dirty is set only when pause_record
    // reports that it changed the record.
    std::lock_guard lock(engine.state_mutex);
    if (pause_record(engine.state, id)) engine.state.dirty = true;
}

// New connections go out over the newly chosen networks. Video runs are left alone, and so is a
// download that cannot resume: a restart would throw its progress away and begin again from zero,
// so it finishes on the connection it has. One still probing picks its networks once the probe is
// done, without a restart.
void restart_file_downloads(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime) {
    // Only running downloads qualify, and only if they are not media, can resume and already have
    // segments.
    const auto ids = ids_where(*engine, [](const Download& d) {
        return is_active(d.status) && !d.media && d.resumable && !d.segments.empty();
    });
    for (std::uint64_t id : ids) {
        stop_and_pause(*engine, id);
        start_download(engine, runtime, id, false);
    }
}

// Stops and pauses every queued or active download, and sets sched_paused so the record shows that
// the schedule paused it.
void pause_for_schedule(Engine& engine) {
    const auto ids = ids_where(engine, [](const Download& d) {
        return d.status == Status::Queued || is_active(d.status);
    });
    for (std::uint64_t id : ids) {
        stop_and_pause(engine, id);
        std::lock_guard lock(engine.state_mutex);
        // find may return null because the download can be removed between ids_where and this
        // point, while no lock is held.
        if (Download* download = engine.state.find(id)) download->sched_paused = true;
    }
}

}  // namespace

SchedulerMemory initial_scheduler_memory(Engine& engine) {
    SchedulerMemory memory;
    // The tick and save timers start at the same monotonic instant, so the first tick's dt and the
    // save interval both count from here.
    memory.previous_tick = engine.clock.now();
    memory.last_save = memory.previous_tick;
    // previous_check uses wall time because daily start and stop times are checked against the
    // local clock.
    memory.previous_check = engine.wall_now();
    return memory;
}

void scheduler_tick(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                    SchedulerMemory& memory) {
    TickInput input;
    input.now = engine->clock.now();
    // dt_seconds is measured from the previous tick, which then moves to now, so a late tick
    // reports the whole longer gap.
    input.dt_seconds = tick_seconds(memory.previous_tick, input.now);
    memory.previous_tick = input.now;
    input.local_now = engine->wall_now();
    input.jobs = snapshot_jobs(*engine);

    TickDecision decision;
    NetworkChoice networks;
    {
        std::lock_guard lock(engine->state_mutex);
        {
            // The counters lock is nested inside state_mutex. Any other code that takes both locks
            // must take them in this order.
            std::lock_guard counters_lock(engine->network_counters_mutex);
            for (const auto& [name, total] : engine->network_counters) input.network_totals[name] = total->load();
        }
        decision = decide_tick(engine->state, memory, input, engine->timing);
        networks = NetworkChoice{engine->state.settings.bond_networks, engine->state.settings.networks};
    }
    // The rate is applied only after state_mutex has been released.
    engine->global_limiter->set_rate(decision.global_rate);

    // In one tick, network restarts come first, then the schedule's pause, then the new starts.
    if (network_choice_changed(memory, networks)) restart_file_downloads(engine, runtime);
    if (decision.stop_fired) pause_for_schedule(*engine);
    for (std::uint64_t id : decision.to_start) start_download(engine, runtime, id, true);

    if (decision.save) {
        // The snapshot is taken here, on the scheduler thread, and only the write runs on the
        // pool. The captured shared_ptr keeps the engine alive until the write ends.
        runtime.spawn_blocking([engine, snapshot = take_state_snapshot(*engine)] {
            write_state_snapshot(*engine, snapshot);
        });
    }
    if (decision.active) engine->request_progress_repaint();
}

void run_scheduler(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, std::stop_token stop) {
    SchedulerMemory memory = initial_scheduler_memory(*engine);
    auto next_tick = engine->clock.now();  // the first tick fires at once
    while (!stop.stop_requested()) {
        const auto now = engine->clock.now();
        // A false result from sleep_for ends the loop. When the tick is already due, no sleep
        // happens at all.
        if (next_tick > now && !engine->clock.sleep_for(stop, next_tick - now)) return;
        // next_tick advances from its own value, not from now, so the rhythm does not drift. At
        // 500 ms, a tick that ran 200 ms late leaves the next one due 300 ms later.
        next_tick += engine->timing.tick_interval;
        scheduler_tick(engine, runtime, memory);
    }
}

void spawn_scheduler(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime) {
    // runtime is captured by reference, so it must outlive this task. Its shutdown joins the task.
    runtime.spawn([engine, &runtime](std::stop_token stop) { run_scheduler(engine, runtime, stop); });
}

}  // namespace qvn
