#pragma once
// The test of one network adapter: does it reach the Internet on its own, how long does a small
// request take, how fast does it download for a few seconds, and which public address does it use.

#include <stop_token>
#include <string>

#include "engine/clock.hpp"
#include "engine/http/http_client.hpp"
#include "engine/timing.hpp"
#include "net/adapter_test_result.hpp"
#include "platform/network/network_adapter.hpp"

namespace qvn {

// The three endpoints a test asks; tests point them at a local server.
struct AdapterTestEndpoints {
    std::string connectivity = "http://connectivitycheck.gstatic.com/generate_204";
    std::string public_ip = "https://api.ipify.org/";
    std::string speed = "https://speed.cloudflare.com/__down?bytes=25000000";
};

// Fixed texts of a failed test.
inline constexpr const char* kAdapterUnusable = "couldn't use this adapter";
inline constexpr const char* kAdapterTimedOut = "timed out";
inline constexpr const char* kAdapterNoInternet = "no internet on this network";

struct AdapterTestSetup {
    HttpClientOptions shared_options;  // the engine's shared client's settings
    AdapterTestEndpoints endpoints;
    AdapterTestTiming timing;
    Clock* clock = nullptr;  // measures latency and speed; none: the system's clock
};

// Never fails: every failure is a Failed outcome. Blocks for at most about 30 s (the limits add up).
AdapterTestResult test_network_adapter(const NetworkAdapter& adapter, const AdapterTestSetup& setup,
                                       std::stop_token stop = {});

// Megabits per second of `bytes` read in `seconds`, counting at least 0.2 s.
double megabits_per_second(std::uint64_t bytes, double seconds);

}  // namespace qvn
