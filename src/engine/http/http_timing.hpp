#pragma once
// Every time limit of the HTTP layer and of the steps built on it. The defaults are the product's
// values; tests shorten them.

#include <chrono>
#include <cstdint>

namespace qvn {

struct HttpTiming {
    std::chrono::milliseconds connect_timeout{15'000};   // establishing a connection
    std::chrono::milliseconds response_timeout{30'000};  // from sending a request to its response headers
    std::chrono::milliseconds chunk_timeout{30'000};     // waiting for the next piece of a body
    std::chrono::milliseconds link_check_limit{12'000};  // a whole link check
    std::chrono::milliseconds retry_base{500};           // back-off after the first failure, doubling
    std::chrono::milliseconds retry_cap{30'000};         // longest back-off
    std::chrono::milliseconds file_retry_interval{50};   // between tries on a busy file
    std::uint32_t file_open_retries = 20;                // further tries to open or move the part file
    std::uint32_t file_delete_attempts = 40;             // tries to delete a file
};

// The sleep after the n-th failure of a retryable request: min(base x 2^min(n, 6), cap).
std::chrono::milliseconds retry_delay(std::uint32_t failures, const HttpTiming& timing = {});

}  // namespace qvn
