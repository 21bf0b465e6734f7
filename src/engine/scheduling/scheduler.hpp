#pragma once
// The scheduler's decisions for one tick, as a function of the state, a snapshot of the running
// jobs, the time since the previous tick and the local time. The task around it (scheduler_task)
// takes the locks and carries the decisions out.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.hpp"
#include "engine/engine.hpp"
#include "engine/timing.hpp"
#include "platform/local_time.hpp"

namespace qvn {

// The counters of the running jobs, read at the start of a tick.
struct JobSnapshot {
    std::map<std::uint64_t, std::uint64_t> unwritten;
    std::map<std::uint64_t, std::uint64_t> received;
    std::map<std::uint64_t, std::vector<std::pair<std::string, std::uint64_t>>> network_tallies;
};

struct NetworkChoice {
    bool bond_networks = false;
    std::vector<std::string> networks;
    bool operator==(const NetworkChoice&) const = default;
};

// What the scheduler remembers from one tick to the next.
struct SchedulerMemory {
    Clock::time_point previous_tick;
    Clock::time_point last_save;
    WallTime previous_check;
    std::map<std::uint64_t, std::uint64_t> previous_received;
    std::map<std::string, std::uint64_t> previous_network_totals;
    std::optional<NetworkChoice> previous_networks;
};

struct TickInput {
    double dt_seconds = 0.001;   // since the previous tick, at least 0.001
    Clock::time_point now;
    WallTime local_now;
    JobSnapshot jobs;
    std::map<std::string, std::uint64_t> network_totals;  // bytes per network since start
};

struct TickDecision {
    bool active = false;      // something was Connecting or Downloading
    bool stop_fired = false;  // the daily stop time passed: pause everything that waits or runs
    std::vector<std::uint64_t> to_start;  // Queued downloads to start, in list order
    bool save = false;
    std::uint64_t global_rate = 0;  // bytes per second for the global limiter; 0 = unlimited
};

// Seconds between two ticks: 0 when the clock went backwards, then at least 0.001.
double tick_seconds(Clock::time_point previous, Clock::time_point now);

// Updates speeds, active times and network figures in `state`, follows the daily schedule and
// decides which queued downloads start and whether to save.
TickDecision decide_tick(EngineState& state, SchedulerMemory& memory, const TickInput& input,
                         const Timing& timing);

// True when the network choice differs from the previous tick's (never on the first tick).
bool network_choice_changed(SchedulerMemory& memory, const NetworkChoice& current);

}  // namespace qvn
