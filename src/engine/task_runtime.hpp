#pragma once
// The runtime on which every engine task runs: one named thread per task, plus a small pool for
// blocking work such as state saves. It owns every thread it starts and joins them at shutdown.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace qvn {

// Refers to one spawned task; copies refer to the same task.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(std::stop_source stop, std::shared_ptr<const std::atomic<bool>> done)
        : stop_(std::move(stop)), done_(std::move(done)) {}

    // Asks the task to stop; it ends at its next stop-aware wait.
    void abort() { stop_.request_stop(); }
    bool finished() const { return !done_ || done_->load(std::memory_order_acquire); }

private:
    std::stop_source stop_{std::nostopstate};
    std::shared_ptr<const std::atomic<bool>> done_;
};

class TaskRuntime {
public:
    static constexpr const char* kThreadName = "qvn-net";

    explicit TaskRuntime(std::size_t blocking_threads = 2);
    ~TaskRuntime();
    TaskRuntime(const TaskRuntime&) = delete;
    TaskRuntime& operator=(const TaskRuntime&) = delete;

    // Runs `body` on a thread of its own; the token is `stop`'s, which shutdown also requests.
    // After shutdown nothing runs and the handle reports the task finished.
    TaskHandle spawn(std::stop_source stop, std::function<void(std::stop_token)> body);
    TaskHandle spawn(std::function<void(std::stop_token)> body) {
        return spawn(std::stop_source{}, std::move(body));
    }

    // Queues `work` for the blocking pool; work queued before shutdown still runs.
    void spawn_blocking(std::function<void()> work);

    // Asks every task to stop, lets the blocking pool finish its queue and joins every thread.
    // Spawns after this are dropped. Safe to call more than once; not from a task of this runtime.
    void shutdown();

    std::size_t running_task_count() const;

private:
    struct Task {
        std::stop_source stop;
        std::shared_ptr<std::atomic<bool>> done;
        std::thread thread;
    };

    void run_blocking_pool(std::stop_token stop);
    std::vector<Task> take_finished_tasks_locked();

    mutable std::mutex mutex_;
    bool shut_down_ = false;
    std::vector<Task> tasks_;
    std::deque<std::function<void()>> blocking_queue_;
    std::condition_variable_any blocking_wake_;
    std::vector<std::jthread> blocking_threads_;
};

}  // namespace qvn
