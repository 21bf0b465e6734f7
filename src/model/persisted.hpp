#pragma once
// The root of state.json: the download list, the settings and the next download id.

#include <cstdint>
#include <vector>

#include "model/download.hpp"
#include "model/settings.hpp"

namespace qvn {

struct Persisted {
    std::vector<Download> downloads;
    Settings settings;
    std::uint64_t next_id = 1;

    bool operator==(const Persisted&) const = default;
};

}  // namespace qvn
