/*
 * Works out one scheduler tick over the engine state and the memory of the previous tick:
 * per-download counters and smoothed speeds, then per-network speeds, then the daily start and
 * stop times, then which queued downloads may start, then whether to save. Each helper reads the
 * previous tick's counts from `memory` before `decide_tick` overwrites them with this tick's, so
 * that order must hold. The decision is only returned; the caller carries it out.
 */
#include "engine/scheduling/scheduler.hpp"

#include <algorithm>

#include "engine/rate_limiter.hpp"
#include "engine/scheduling/schedule_time.hpp"

namespace qvn {
namespace {

template <class Map, class Key>
std::optional<typename Map::mapped_type> lookup(const Map& map, const Key& key) {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// Per-download figures; returns whether anything is Connecting or Downloading.
bool update_downloads(EngineState& state, const SchedulerMemory& memory, const TickInput& input) {
    bool active = false;
    for (Download& download : state.downloads) {
        download.tick_downloaded = download.downloaded;
        // A download with no running job reads 0 unwritten bytes, while `network_bytes` keeps its
        // last value when no tally comes in.
        download.live_bytes = lookup(input.jobs.unwritten, download.id).value_or(0);
        if (auto tally = lookup(input.jobs.network_tallies, download.id)) download.network_bytes = *tally;
        if (!is_active(download.status)) {
            // Zeroing the speed makes the next active tick start from its raw sample, because the
            // smoothing below treats 0 as no history.
            download.speed_bps = 0.0;
            continue;
        }
        active = true;
        // Truncated to whole milliseconds: a tick of 0.0157 s adds 15 ms.
        download.active_ms += static_cast<std::uint64_t>(input.dt_seconds * 1000.0);
        double sample = 0.0;
        const auto now = lookup(input.jobs.received, download.id);
        const auto before = lookup(memory.previous_received, download.id);
        // With either count missing, or a count that went back, the sample is 0.
        if (now && before && *now >= *before) {
            sample = static_cast<double>(*now - *before) / input.dt_seconds;
        }
        // Weights the new sample 0.4: an old speed of 1000 and a sample of 2000 give 1400.
        download.speed_bps = download.speed_bps == 0.0 ? sample : 0.6 * download.speed_bps + 0.4 * sample;
    }
    return active;
}

void update_network_speeds(EngineState& state, const SchedulerMemory& memory, const TickInput& input,
                           bool active) {
    std::vector<std::pair<std::string, double>> speeds;
    for (const auto& [name, total] : input.network_totals) {
        if (name.empty()) continue;
        // A network seen for the first time uses its own total as the earlier one, so its first
        // delta is 0 rather than everything since start.
        const std::uint64_t before = lookup(memory.previous_network_totals, name).value_or(total);
        const std::uint64_t delta = total >= before ? total - before : 0;
        double old = 0.0;
        for (const auto& [known, speed] : state.network_speeds) {
            if (known == name) old = speed;
        }
        // Every network speed drops to 0 on a tick with nothing active.
        const double speed = active ? 0.4 * (static_cast<double>(delta) / input.dt_seconds) + 0.6 * old : 0.0;
        speeds.emplace_back(name, speed);
    }
    std::sort(speeds.begin(), speeds.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Rebuilt each tick, so a network absent from the input loses its entry.
    state.network_speeds = std::move(speeds);
}

// Applies the daily start and stop times; returns whether the stop time fired.
bool apply_daily_schedule(EngineState& state, const SchedulerMemory& memory, const TickInput& input,
                          const Timing& timing) {
    const Schedule& schedule = state.settings.schedule;
    const bool start = schedule.enabled &&
                       schedule_time_passed(memory.previous_check, input.local_now, schedule.start_hour,
                                            schedule.start_minute, timing.schedule_catch_up_limit);
    const bool stop = schedule.stop_enabled &&
                      schedule_time_passed(memory.previous_check, input.local_now, schedule.stop_hour,
                                           schedule.stop_minute, timing.schedule_catch_up_limit);
    if (start) {
        state.queue_stopped = false;
        for (Download& download : state.downloads) {
            // Only downloads with `sched_paused` set come back as Queued; other Paused ones stay
            // paused.
            if (download.status == Status::Paused && download.sched_paused) {
                download.status = Status::Queued;
                download.sched_paused = false;
            }
        }
        // Set before `decide_tick` checks `dirty`, so the change is saved in this same tick.
        state.dirty = true;
    }
    if (stop) state.queue_stopped = true;  // after a start in the same tick: the stop wins
    return stop;
}

std::vector<std::uint64_t> queued_to_start(const EngineState& state) {
    const std::uint64_t running = static_cast<std::uint64_t>(
        std::count_if(state.downloads.begin(), state.downloads.end(),
                      [](const Download& download) { return is_active(download.status); }));
    std::vector<std::uint64_t> ids;
    const std::uint64_t limit = state.settings.max_concurrent;
    for (const Download& download : state.downloads) {
        // Stops once running plus chosen reach the limit: with a limit of 3 and 1 running, the
        // first 2 Queued in list order are picked; a limit of 0 picks none.
        if (running + ids.size() >= limit) break;
        if (download.status == Status::Queued) ids.push_back(download.id);
    }
    return ids;
}

}  // namespace

double tick_seconds(Clock::time_point previous, Clock::time_point now) {
    const double seconds = now > previous ? std::chrono::duration<double>(now - previous).count() : 0.0;
    // A clock that went back gives 0, and the floor keeps the divisions by `dt_seconds` finite.
    return std::max(seconds, 0.001);
}

TickDecision decide_tick(EngineState& state, SchedulerMemory& memory, const TickInput& input,
                         const Timing& timing) {
    TickDecision decision;
    decision.active = update_downloads(state, memory, input);
    // Replaced only after `update_downloads` has read the previous counts.
    memory.previous_received = input.jobs.received;
    update_network_speeds(state, memory, input, decision.active);
    memory.previous_network_totals = input.network_totals;
    decision.global_rate = kib_to_bytes_per_second(state.settings.speed_limit_kib);

    decision.stop_fired = apply_daily_schedule(state, memory, input, timing);
    // A firing stop or a stopped queue starts nothing this tick.
    if (!decision.stop_fired && !state.queue_stopped) decision.to_start = queued_to_start(state);

    // Clearing `dirty` hands the write to the caller; a failed save must set it again.
    if (state.dirty) {
        state.dirty = false;
        decision.save = true;
    } else if (decision.active && input.now - memory.last_save > timing.active_save_interval) {
        decision.save = true;
    }
    // Any save restarts the active interval, including one caused by `dirty`.
    if (decision.save) memory.last_save = input.now;
    // The next tick's schedule window begins where this one ends.
    memory.previous_check = input.local_now;
    return decision;
}

bool network_choice_changed(SchedulerMemory& memory, const NetworkChoice& current) {
    // The first call only records the choice and reports no change.
    const bool changed = memory.previous_networks && !(*memory.previous_networks == current);
    memory.previous_networks = current;
    return changed;
}

}  // namespace qvn
