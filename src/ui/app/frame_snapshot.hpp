#pragma once
// The frame's copies, taken in one short section of the engine's state lock.

#include <optional>
#include <vector>

#include "engine/engine.hpp"

namespace qvn {

struct FrameSnapshot {
    std::vector<Download> downloads;
    Settings settings;
    bool queue_stopped = false;
    bool show_window = false;             // taken: the engine's flag is cleared
    std::optional<PendingRequest> request;  // at most one popped add request
    bool more_requests = false;             // others wait behind it, for the next frames
};

// `may_pop` decides on the first waiting request (under the lock) whether this frame takes it.
// Copies into `snapshot`, reusing its buffers.
template <class MayPop>
void take_frame_snapshot(Engine& engine, FrameSnapshot& snapshot, MayPop&& may_pop) {
    snapshot.request.reset();
    std::lock_guard lock(engine.state_mutex);
    EngineState& state = engine.state;
    if (!state.pending_requests.empty() && may_pop(state.pending_requests.front(), state.settings)) {
        snapshot.request = std::move(state.pending_requests.front());
        state.pending_requests.pop_front();
    }
    snapshot.more_requests = snapshot.request && !state.pending_requests.empty();
    snapshot.show_window = std::exchange(state.show_window, false);
    snapshot.downloads = state.downloads;
    snapshot.settings = state.settings;
    snapshot.queue_stopped = state.queue_stopped;
}

}  // namespace qvn
