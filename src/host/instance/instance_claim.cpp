/*
 * Loops until either the data folder's instance lock is taken or the running holder accepts this
 * start's request, giving up once timing.give_up_after has passed.
 */
#include "host/instance/instance_claim.hpp"

#include "host/instance/hand_over.hpp"
#include "host/instance/instance_lock.hpp"

namespace qvn {

InstanceClaim claim_data_folder(const std::filesystem::path& data_folder, bool background,
                                const std::optional<std::string>& address, Clock& clock,
                                const InstanceClaimTiming& timing) {
    const Clock::time_point started = clock.now();
    const std::stop_token never;
    for (;;) {
        Result<FileLock, LockFailure> lock = lock_data_folder(data_folder);
        if (lock) return claim::Owned{std::move(*lock)};
        // Unavailable returns at once without a lock, and only the other failure is retried.
        if (lock.error() == LockFailure::Unavailable) return claim::Owned{};
        if (clock.now() - started >= timing.give_up_after) return claim::NoAnswer{};
        // The token that is never stopped makes each pause last the full retry interval.
        clock.sleep_for(never, timing.retry_interval);
        if (hand_over_to_running_instance(data_folder, background, address)) return claim::HandedOver{};
    }
}

}  // namespace qvn
