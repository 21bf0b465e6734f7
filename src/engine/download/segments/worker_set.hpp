#pragma once
// The workers of one download as one set: each runs on a thread of its own, the first failure
// stops the others at their next wait, and the set is joined before it goes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "engine/download/download_error.hpp"
#include "platform/result.hpp"

namespace qvn {

class WorkerSet {
public:
    using Body = std::function<Result<void, DownloadError>()>;

    // The set also stops when `cancel` is requested.
    explicit WorkerSet(std::stop_token cancel);
    ~WorkerSet();
    WorkerSet(const WorkerSet&) = delete;
    WorkerSet& operator=(const WorkerSet&) = delete;

    // Ends every wait of the workers: the job was cancelled or a worker failed.
    std::stop_token stop_token() const { return stop_.get_token(); }

    // Starts `body`; it counts itself in `live_workers` from now until it has ended. A body that
    // throws fails with "worker crashed: {}".
    void spawn(std::shared_ptr<std::atomic<std::uint64_t>> live_workers, Body body);

    // Waits for every worker; the first failure, if any.
    Result<void, DownloadError> join();

private:
    struct Forward {
        std::stop_source* target;
        void operator()() const { target->request_stop(); }
    };

    void record_failure(DownloadError error);

    std::stop_source stop_;
    std::stop_callback<Forward> forward_cancel_;
    std::mutex mutex_;
    std::optional<DownloadError> first_failure_;
    std::vector<std::jthread> threads_;
};

}  // namespace qvn
