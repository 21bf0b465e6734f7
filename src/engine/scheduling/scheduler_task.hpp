#pragma once
// The engine's heartbeat: a task that ticks for the whole life of the runtime.

#include <memory>
#include <stop_token>

#include "engine/engine.hpp"
#include "engine/scheduling/scheduler.hpp"
#include "engine/task_runtime.hpp"

namespace qvn {

void spawn_scheduler(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime);

// Ticks every `Timing::tick_interval` until `stop`; missed ticks are caught up back to back.
void run_scheduler(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, std::stop_token stop);

// One tick: takes the snapshots and locks, decides, and carries the decisions out.
void scheduler_tick(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                    SchedulerMemory& memory);

SchedulerMemory initial_scheduler_memory(Engine& engine);

}  // namespace qvn
