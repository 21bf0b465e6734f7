#pragma once
// What the test of one network adapter found.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace qvn {

// The adapter reached the Internet.
struct AdapterMeasured {
    std::optional<double> speed_mbps;      // none when nothing was downloaded
    std::uint64_t latency_ms = 0;          // whole milliseconds of the connectivity request
    std::optional<std::string> public_ip;  // as the lookup service wrote it
    bool operator==(const AdapterMeasured&) const = default;
};

// The connectivity check, or the client for the adapter, failed; the message is for the user.
struct AdapterFailed {
    std::string message;
    bool operator==(const AdapterFailed&) const = default;
};

struct AdapterTestResult {
    using Measured = AdapterMeasured;
    using Failed = AdapterFailed;
    using Outcome = std::variant<Measured, Failed>;

    Outcome outcome;
    std::string adapter_name;

    bool operator==(const AdapterTestResult&) const = default;
};

}  // namespace qvn
