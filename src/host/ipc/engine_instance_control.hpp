/*
 * Adapts a shared Engine and TaskRuntime to the InstanceControl interface; the shared pointers
 * keep both alive for as long as this object lives, and every override reaches the engine through
 * them.
 */
#pragma once
// The running engine as the local IPC server sees it.

#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "host/ipc/instance_control.hpp"

namespace qvn {

class EngineInstanceControl final : public InstanceControl {
public:
    EngineInstanceControl(std::shared_ptr<Engine> engine, std::shared_ptr<TaskRuntime> runtime)
        : engine_(std::move(engine)), runtime_(std::move(runtime)) {}

    void show_window() override;
    void request_quit() override;
    bool video_popup() override;
    void set_video_popup_and_save(bool on) override;
    void submit_add(AddRequest request, std::string source) override;
    void save_state() override;

private:
    std::shared_ptr<Engine> engine_;
    std::shared_ptr<TaskRuntime> runtime_;
};

}  // namespace qvn
