/*
 * Runs each download worker on its own jthread and keeps the first failure. A thrown exception, or
 * a thread that cannot be started, becomes a crash error. Any failure requests stop on the shared
 * stop_source, which the job's cancel token also triggers through a stop callback.
 */
#include "engine/download/segments/worker_set.hpp"

#include <fmt/format.h>

#include <exception>
#include <system_error>

#include "engine/job.hpp"
#include "engine/task_runtime.hpp"
#include "platform/processes/thread_name.hpp"

namespace qvn {
namespace {

DownloadError make_crash_error(std::string_view description) {
    return DownloadError{fmt::format("worker crashed: {}", description), false, false, false};
}

}  // namespace

// If cancel was already requested, the callback runs at once and the set starts stopped.
WorkerSet::WorkerSet(std::stop_token cancel) : forward_cancel_(std::move(cancel), Forward{&stop_}) {}

WorkerSet::~WorkerSet() {
    // Stop is requested first so that workers waiting on the stop token end instead of holding up
    // the join.
    stop_.request_stop();
    threads_.clear();  // joins
}

void WorkerSet::spawn(std::shared_ptr<std::atomic<std::uint64_t>> live_workers, Body body) {
    auto alive = std::make_shared<LiveWorkerGuard>(std::move(live_workers));
    try {
        threads_.emplace_back([this, alive = std::move(alive), body = std::move(body)] {
            set_current_thread_name(TaskRuntime::kThreadName);
            Result<void, DownloadError> result = [&]() -> Result<void, DownloadError> {
                try {
                    return body();
                } catch (const std::exception& error) {
                    return fail(make_crash_error(error.what()));
                } catch (...) {
                    return fail(make_crash_error("task panicked"));
                }
            }();
            if (!result) record_failure(std::move(result.error()));
        });
    } catch (const std::system_error& error) {
        record_failure(make_crash_error(error.what()));
    }
}

Result<void, DownloadError> WorkerSet::join() {
    for (std::jthread& thread : threads_) thread.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    if (first_failure_) return fail(*first_failure_);
    return {};
}

void WorkerSet::record_failure(DownloadError error) {
    {
        std::lock_guard lock(mutex_);
        // Later failures are dropped, but each still requests stop.
        if (!first_failure_) first_failure_ = std::move(error);
    }
    stop_.request_stop();
}

}  // namespace qvn
