#pragma once
// Every time constant of the engine in one place. The defaults are the product's values; tests
// shorten them.

#include <chrono>

#include "engine/http/http_timing.hpp"

namespace qvn {

// The limits of one network adapter's test.
struct AdapterTestTiming {
    using ms = std::chrono::milliseconds;
    ms connectivity_limit{8000};   // the connectivity check's whole request
    ms lookup_response{6000};      // the public-address lookup's response headers
    ms lookup_body{4000};          // then its whole body
    ms speed_response{6000};       // the speed download's response headers
    ms speed_window{4000};         // reading of the speed download
    ms speed_chunk_wait{2000};     // longest wait for the next piece of it
};

struct Timing {
    using ms = std::chrono::milliseconds;
    using s = std::chrono::seconds;

    // The scheduler wakes this often.
    ms tick_interval{500};
    // While downloads run, the state is saved once more than this has passed since the last save.
    ms active_save_interval{3000};
    // A daily start or stop time fires only when the previous check lies at most this far back,
    // so times skipped by a sleep or a clock jump do not fire.
    s schedule_catch_up_limit{7200};
    // How long a new task waits for the previous job of the same download, and how often it looks.
    ms previous_job_timeout{10000};
    ms previous_job_poll{15};
    // A media run refused for a missing sign-in is tried again after base + step x n (n = 2, 3, 4).
    s sign_in_retry_base{3};
    s sign_in_retry_step{2};
    // The HTTP layer's limits, for the shared client and file deletions.
    HttpTiming http;
    AdapterTestTiming adapter_test;
};

}  // namespace qvn
