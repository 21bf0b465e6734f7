/*
 * Sums a job's received bytes per network name under the tally's mutex; add merges into an
 * existing entry, and copy returns a snapshot.
 */
#include "engine/job.hpp"

namespace qvn {

void NetworkTally::add(const std::string& network, std::uint64_t bytes) {
    std::lock_guard lock(mutex);
    for (auto& [name, total] : entries) {
        if (name == network) {
            total += bytes;
            return;
        }
    }
    entries.emplace_back(network, bytes);
}

std::vector<std::pair<std::string, std::uint64_t>> NetworkTally::copy() {
    std::lock_guard lock(mutex);
    return entries;
}

}  // namespace qvn
