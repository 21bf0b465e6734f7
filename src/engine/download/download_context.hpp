#pragma once
// What the workers of one HTTP download share: the plan lives in the engine's record, the rest
// here. Built once the part file is open; outlives every worker.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/download/network_clients.hpp"
#include "engine/http/header_map.hpp"
#include "engine/http/http_connection.hpp"
#include "engine/http/http_response.hpp"
#include "engine/http/http_timing.hpp"
#include "engine/job.hpp"
#include "engine/rate_limiter.hpp"
#include "platform/files/positional_file.hpp"

namespace qvn {

class Engine;

// One flag per segment of the plan, true while a worker owns it. Its lock is only ever taken
// inside the engine's state lock.
struct SegmentClaims {
    std::mutex mutex;
    std::vector<bool> owned;
};

// The probe's response with the connection that carries it; its body is the first segment's data.
struct FirstResponse {
    HttpConnection connection;
    HttpResponse response;
};

struct DownloadContext {
    Engine& engine;
    std::uint64_t id = 0;
    JobShared job;           // cancel flag, live workers, byte counters, network tally
    RateLimiter& limiter;    // the download's own limit; the engine's global one is paid first
    std::stop_token stop;    // ends every wait: the job was cancelled or a worker failed

    std::optional<std::uint64_t> size;
    std::optional<std::string> validator;  // the version every range must come from
    bool resumable = false;
    HeaderMap headers;
    std::string url;
    std::vector<NetworkClient> clients;  // never empty
    std::vector<std::shared_ptr<std::atomic<std::uint64_t>>> network_counters;  // one per client
    std::uint32_t max_retries = 0;
    HttpTiming timing;

    PositionalFile file;
    SegmentClaims claims;

    std::mutex first_response_mutex;
    std::optional<FirstResponse> first_response;

    std::atomic<std::uint32_t> active{0};  // workers that have not ended

    bool cancelled() const { return job.cancel.stop_requested(); }
    std::optional<FirstResponse> take_first_response() {
        std::lock_guard lock(first_response_mutex);
        std::optional<FirstResponse> taken = std::move(first_response);
        first_response.reset();
        return taken;
    }
};

}  // namespace qvn
