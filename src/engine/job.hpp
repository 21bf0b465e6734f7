#pragma once
// The handles of one started download: what its tasks share, and the engine's entry for it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/download/download_error.hpp"
#include "engine/rate_limiter.hpp"
#include "engine/task_runtime.hpp"
#include "platform/result.hpp"

namespace qvn {

// Bytes received per named network by one job.
struct NetworkTally {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::uint64_t>> entries;

    void add(const std::string& network, std::uint64_t bytes);
    std::vector<std::pair<std::string, std::uint64_t>> copy();
};

// The shared parts of a job; copies share the same objects.
struct JobShared {
    std::stop_source cancel;
    // Tasks of the job still alive: the job task and each segment worker count themselves.
    std::shared_ptr<std::atomic<std::uint64_t>> live_workers =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> received =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> unwritten =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<NetworkTally> network_tally = std::make_shared<NetworkTally>();
};

// Counts one live task of a job for as long as it exists.
class LiveWorkerGuard {
public:
    explicit LiveWorkerGuard(std::shared_ptr<std::atomic<std::uint64_t>> counter)
        : counter_(std::move(counter)) {
        counter_->fetch_add(1);
    }
    ~LiveWorkerGuard() { counter_->fetch_sub(1); }
    LiveWorkerGuard(const LiveWorkerGuard&) = delete;
    LiveWorkerGuard& operator=(const LiveWorkerGuard&) = delete;

private:
    std::shared_ptr<std::atomic<std::uint64_t>> counter_;
};

struct RunningJob {
    TaskHandle task;
    std::shared_ptr<RateLimiter> limiter;
    JobShared shared;
    std::uint64_t generation = 0;
};

// How a job's body ended; a failure marked cancelled is never shown.
using JobOutcome = Result<void, DownloadError>;

}  // namespace qvn
