#pragma once
// Before a download manager starts its engine it claims the data folder: either it takes the
// folder's instance lock, or it hands its request to the instance that holds it. Two engines
// never share one state.json.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "engine/clock.hpp"
#include "platform/files/file_lock.hpp"

namespace qvn {

struct InstanceClaimTiming {
    // How long a start waits for the lock holder to answer (it may still be starting up).
    std::chrono::milliseconds give_up_after{10000};
    std::chrono::milliseconds retry_interval{100};
};

namespace claim {
// The lock is ours; empty when the lock file cannot be made at all (a folder we cannot write,
// where no second engine could save either).
struct Owned {
    std::optional<FileLock> lock;
};
struct HandedOver {};  // the holder took the request: this process is done
struct NoAnswer {};    // another process holds the lock but never answered
}  // namespace claim

using InstanceClaim = std::variant<claim::Owned, claim::HandedOver, claim::NoAnswer>;

// Tries the lock; while another process holds it, retries the hand-over (see
// hand_over_to_running_instance) and the lock until one succeeds or the time is up.
InstanceClaim claim_data_folder(const std::filesystem::path& data_folder, bool background,
                                const std::optional<std::string>& address, Clock& clock = SystemClock::instance(),
                                const InstanceClaimTiming& timing = {});

}  // namespace qvn
