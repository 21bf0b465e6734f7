#pragma once
// What the video features share for the engine's lifetime: where the tools come from, the time
// limits, and the runtime on which background tool tasks run.

#include <memory>
#include <mutex>

#include "engine/task_runtime.hpp"
#include "media/media_config.hpp"

namespace qvn {

class MediaServices {
public:
    explicit MediaServices(MediaConfig config = {}) : config_(std::move(config)) {}

    const MediaConfig& config() const { return config_; }

    // The runtime exists only once the engine does; until then background steps are skipped.
    void attach_runtime(std::weak_ptr<TaskRuntime> runtime) {
        std::lock_guard lock(mutex_);
        runtime_ = std::move(runtime);
    }
    std::shared_ptr<TaskRuntime> runtime() const {
        std::lock_guard lock(mutex_);
        return runtime_.lock();
    }

private:
    const MediaConfig config_;
    mutable std::mutex mutex_;
    std::weak_ptr<TaskRuntime> runtime_;
};

}  // namespace qvn
