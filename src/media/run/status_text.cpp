/*
 * Sets a download record's step text under the engine's state lock, then requests a repaint after
 * releasing it.
 */
#include "media/run/status_text.hpp"

#include <mutex>

namespace qvn {

void set_download_status_text(Engine& engine, std::uint64_t id, std::string text) {
    {
        std::lock_guard lock(engine.state_mutex);
        if (Download* download = engine.state.find(id)) download->status_text = std::move(text);
    }
    engine.request_repaint();
}

}  // namespace qvn
