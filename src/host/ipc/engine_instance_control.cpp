/*
 * Implements the IPC server's view of the engine by writing flags or settings into the engine's
 * shared state under its state mutex, then asking for a repaint so the next frame picks up the
 * change. Saves and add requests are handed on to engine operations.
 */
#include "host/ipc/engine_instance_control.hpp"

#include <mutex>

#include "engine/new_downloads/add_requests.hpp"
#include "engine/operations.hpp"

namespace qvn {

void EngineInstanceControl::show_window() {
    {
        std::lock_guard lock(engine_->state_mutex);
        engine_->state.show_window = true;
    }
    // The repaint is requested only after the lock's scope has ended, so the mutex is not held
    // across it.
    engine_->request_repaint();
}

void EngineInstanceControl::request_quit() {
    {
        std::lock_guard lock(engine_->state_mutex);
        engine_->state.quit_requested = true;
    }
    engine_->request_repaint();
}

bool EngineInstanceControl::video_popup() {
    std::lock_guard lock(engine_->state_mutex);
    return engine_->state.settings.video_popup;
}

void EngineInstanceControl::set_video_popup_and_save(bool on) {
    {
        std::lock_guard lock(engine_->state_mutex);
        engine_->state.settings.video_popup = on;
    }
    qvn::save_state(*engine_);
    engine_->request_repaint();
}

void EngineInstanceControl::submit_add(AddRequest request, std::string source) {
    submit_add_request(engine_, *runtime_, std::move(request), std::move(source));
}

void EngineInstanceControl::save_state() { qvn::save_state(*engine_); }

}  // namespace qvn
