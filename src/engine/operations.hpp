#pragma once
// The short operations through which the window, the IPC handler, the scheduler and the tasks
// change downloads. None reports an error: a request that does not apply does nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/new_downloads/link_check.hpp"
#include "engine/new_downloads/probe_slot.hpp"
#include "engine/task_runtime.hpp"
#include "model/persisted.hpp"

namespace qvn {

// Starts the job of a Queued, Paused or Failed download (only a Queued one with `only_if_queued`).
void start_download(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, std::uint64_t id,
                    bool only_if_queued);

// Ends the running job of a download, if any, and parks its shared parts so that whoever acts
// next on the download can wait until the old job has really finished.
std::optional<JobShared> stop_job(Engine& engine, std::uint64_t id);

void pause_download(Engine& engine, std::uint64_t id);
void pause_all(Engine& engine);
void resume_all(Engine& engine);

// Removes the record; its part file goes once its job has ended, and with `delete_file` the
// finished file of a Completed download too.
void remove_download(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, std::uint64_t id,
                     bool delete_file);

// A numbered copy of the state, taken under the state lock.
struct StateSnapshot {
    std::uint64_t generation = 0;
    Persisted state;
};
StateSnapshot take_state_snapshot(Engine& engine);
// The same, by a caller that holds the state lock.
StateSnapshot copy_state_snapshot(Engine& engine);
void write_state_snapshot(Engine& engine, const StateSnapshot& snapshot);
// Writes state.json now, on the calling thread.
void save_state(Engine& engine);

// For changes that must be on disk before they are confirmed. The mark is taken after the changes
// were made: every save whose snapshot comes later holds them.
std::uint64_t state_change_mark(const Engine& engine);
// Returns once state.json holds everything up to `mark`, writing it on the calling thread unless
// a later snapshot is already written. Callers that come while a write is on its way wait for it
// and then share one write, so a burst of changes costs two writes, not one each.
void save_state_through(Engine& engine, std::uint64_t mark);

// Checks a link in the background for the add dialogs: fills `slot`, then asks for a repaint.
void spawn_link_check(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, LinkCheckRequest request,
                      std::shared_ptr<LinkCheckSlot> slot);

// Probes a video page in the background for the add dialogs: fills `slot`, then asks for a
// repaint. Detached: nothing waits for it or cancels it.
void spawn_media_probe(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, std::string link,
                       std::shared_ptr<ProbeSlot> slot);

// The byte counters of the named networks, in the given order; missing ones start at 0.
std::vector<std::shared_ptr<std::atomic<std::uint64_t>>> collect_network_counters(
    Engine& engine, const std::vector<std::string>& network_names);

// Changes a running download's count of open connections, never below 0, unless its job was
// cancelled or the record is gone.
void adjust_live_connections(Engine& engine, std::uint64_t id, const std::stop_token& cancel,
                             int delta);

// Makes a Queued, Connecting or Downloading record Paused; true when it changed.
bool pause_record(EngineState& state, std::uint64_t id);

}  // namespace qvn
