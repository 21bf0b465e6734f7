/*
 * Runs each spawned task on its own std::thread and runs queued blocking work on a fixed set of
 * jthreads, with all shared state under one mutex. Finished task threads are reaped lazily: each
 * spawn removes the tasks whose done flag is set and joins them after the lock is released.
 * shutdown first stops and joins every task, then stops the pool, whose threads still run whatever
 * remains queued before they leave.
 */
#include "engine/task_runtime.hpp"

#include "platform/processes/thread_name.hpp"

namespace qvn {

TaskRuntime::TaskRuntime(std::size_t blocking_threads) {
    for (std::size_t i = 0; i < blocking_threads; ++i) {
        // Each pool thread captures this, so the runtime must stay at one address; copying is
        // deleted.
        blocking_threads_.emplace_back([this](std::stop_token stop) { run_blocking_pool(stop); });
    }
}

TaskRuntime::~TaskRuntime() { shutdown(); }

std::vector<TaskRuntime::Task> TaskRuntime::take_finished_tasks_locked() {
    std::vector<Task> finished;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        // The acquire load pairs with the task thread's release store, so everything the task did
        // is visible once done reads true.
        if (it->done->load(std::memory_order_acquire)) {
            finished.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    return finished;
}

TaskHandle TaskRuntime::spawn(std::stop_source stop, std::function<void(std::stop_token)> body) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::vector<Task> finished;
    {
        std::lock_guard lock(mutex_);
        if (shut_down_) {
            // The body is dropped without running, and the handle reports the task as already
            // finished.
            done->store(true);
            return TaskHandle(stop, done);
        }
        finished = take_finished_tasks_locked();
        std::thread thread([token = stop.get_token(), done, body = std::move(body)]() mutable {
            set_current_thread_name(kThreadName);
            body(token);
            body = nullptr;  // release what the task captured before it counts as finished
            done->store(true, std::memory_order_release);
        });
        tasks_.push_back(Task{stop, done, std::move(thread)});
    }
    // These joins happen outside the lock. Each of these threads has already stored done, so its
    // join returns promptly.
    for (Task& task : finished) task.thread.join();
    return TaskHandle(std::move(stop), std::move(done));
}

void TaskRuntime::spawn_blocking(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        // With no pool threads the work could never run, so it is dropped here.
        if (shut_down_ || blocking_threads_.empty()) return;
        blocking_queue_.push_back(std::move(work));
    }
    blocking_wake_.notify_one();
}

void TaskRuntime::run_blocking_pool(std::stop_token stop) {
    set_current_thread_name(kThreadName);
    std::unique_lock lock(mutex_);
    for (;;) {
        blocking_wake_.wait(lock, stop, [this] { return !blocking_queue_.empty(); });
        // The queue is empty here only when the stop token fired. With work still queued the wait
        // returns true and the work runs, so the queue drains before the thread leaves.
        if (blocking_queue_.empty()) return;  // stopped with nothing left to do
        auto work = std::move(blocking_queue_.front());
        blocking_queue_.pop_front();
        // The mutex is released during the work so that spawns and the other pool threads are not
        // held up.
        lock.unlock();
        work();
        // The work's captures are destroyed before the mutex is taken again.
        work = nullptr;
        lock.lock();
    }
}

void TaskRuntime::shutdown() {
    std::vector<Task> tasks;
    {
        std::lock_guard lock(mutex_);
        shut_down_ = true;
        tasks.swap(tasks_);
    }
    // Every task is asked to stop before any is joined, so they wind down together rather than one
    // after another.
    for (Task& task : tasks) task.stop.request_stop();
    for (Task& task : tasks) {
        if (task.thread.joinable()) task.thread.join();
    }
    for (auto& thread : blocking_threads_) thread.request_stop();
    blocking_wake_.notify_all();
    for (auto& thread : blocking_threads_) {
        if (thread.joinable()) thread.join();
    }
}

std::size_t TaskRuntime::running_task_count() const {
    std::lock_guard lock(mutex_);
    std::size_t running = 0;
    for (const Task& task : tasks_) {
        // A finished task that has not yet been reaped is still listed, but it is not counted.
        if (!task.done->load(std::memory_order_acquire)) ++running;
    }
    return running;
}

}  // namespace qvn
