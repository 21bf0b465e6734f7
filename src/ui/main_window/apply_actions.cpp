/*
 * Turns the UI actions collected during a frame into engine calls, in the order they were pushed.
 * Some actions lock the engine's state themselves; others go through the engine operations.
 * Restart resets the record under the state lock, then spawns a runtime task that finishes once
 * the stopped job has gone. Deleting a file only opens a confirmation, and copying a link shows a
 * toast.
 */
#include "ui/main_window/apply_actions.hpp"

#include <mutex>

#include "engine/files/part_file.hpp"
#include "engine/job_task.hpp"
#include "engine/operations.hpp"

namespace qvn {

namespace {

void move_to_queue(Engine& engine, std::uint64_t id) {
    std::lock_guard lock(engine.state_mutex);
    if (Download* record = engine.state.find(id)) {
        // Only paused or failed downloads go back to the queue, and their error is cleared; any
        // other status is left as it is. The state is marked dirty even when the id is not found.
        if (record->status == Status::Paused || record->status == Status::Failed) {
            record->status = Status::Queued;
            record->error.reset();
        }
    }
    engine.state.dirty = true;
}

void restart(const std::shared_ptr<Engine>& engine, const std::shared_ptr<TaskRuntime>& runtime, std::uint64_t id) {
    // The job is stopped before the state lock is taken; its shared state goes to the task so the
    // restart can wait for the job to end.
    std::optional<JobShared> previous = stop_job(*engine, id);
    std::filesystem::path part_path;
    {
        std::lock_guard lock(engine->state_mutex);
        Download* record = engine->state.find(id);
        if (record == nullptr) return;
        record->segments.clear();
        record->downloaded = 0;
        record->tick_downloaded = 0;
        record->total.reset();
        record->status = Status::Paused;
        record->finished.reset();
        record->error.reset();
        record->speed_bps = 0.0;
        record->open_connections = 0;
        engine->state.dirty = true;
        // The path is computed while the lock is still held, because the record pointer may not
        // stay valid once the lock is released.
        part_path = part_file_path(*record);
    }
    // The lambda owns copies of both shared pointers, so the engine and the runtime stay alive for
    // as long as the task runs.
    runtime->spawn([engine, runtime, id, part_path, previous = std::move(previous)](std::stop_token stop) mutable {
        restart_when_stopped(engine, *runtime, id, part_path, std::move(previous), stop);
    });
}

void set_speed_limit(Engine& engine, std::uint64_t id, std::uint64_t limit) {
    {
        std::lock_guard lock(engine.state_mutex);
        if (Download* record = engine.state.find(id)) record->speed_limit = limit;
        engine.state.dirty = true;
    }
    // The state lock is released before the jobs lock is taken, so the two are never held at once.
    // A running job's limiter takes the new rate at once.
    std::lock_guard lock(engine.jobs_mutex);
    if (auto job = engine.jobs.find(id); job != engine.jobs.end()) job->second.limiter->set_rate(limit);
}

}  // namespace

void apply_action(MainApp& app, UiAction& action, FrameServices& services) {
    const std::shared_ptr<Engine>& engine = app.engine;
    std::visit(
        [&](auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, action::Start>) {
                start_download(engine, *app.runtime, a.id, false);
            } else if constexpr (std::is_same_v<A, action::Pause>) {
                pause_download(*engine, a.id);
            } else if constexpr (std::is_same_v<A, action::MoveToQueue>) {
                move_to_queue(*engine, a.id);
            } else if constexpr (std::is_same_v<A, action::Restart>) {
                restart(engine, app.runtime, a.id);
            } else if constexpr (std::is_same_v<A, action::Remove>) {
                // Deleting the file only records the id for the confirmation dialog; the download
                // is removed later, from that dialog.
                if (a.delete_file) {
                    app.delete_confirm = a.id;
                } else {
                    remove_download(engine, *app.runtime, a.id, false);
                }
            } else if constexpr (std::is_same_v<A, action::OpenFile>) {
                services.desktop.open_file(a.path);
            } else if constexpr (std::is_same_v<A, action::ShowInFolder>) {
                services.desktop.show_in_folder(a.path);
            } else if constexpr (std::is_same_v<A, action::Select>) {
                // Selecting the selected download again clears the selection.
                if (app.selection == a.id) {
                    app.selection.reset();
                } else {
                    app.selection = a.id;
                }
            } else if constexpr (std::is_same_v<A, action::CopyLink>) {
                // Success is announced only when the text really reached the clipboard.
                if (services.clipboard.copy_text(a.url)) app.toast = Toast{"Link copied", services.now()};
            } else if constexpr (std::is_same_v<A, action::SetSpeedLimit>) {
                set_speed_limit(*engine, a.id, a.limit);
            }
        },
        action);
}

void apply_actions(MainApp& app, UiActions& actions, FrameServices& services) {
    for (UiAction& action : actions) apply_action(app, action, services);
    // Cleared once every action has run, so no action is applied twice in a later frame.
    actions.clear();
}

}  // namespace qvn
