/*
 * Toggles pause or resume for the tray: a single active download in the frame's copy pauses
 * everything, otherwise everything is resumed.
 */
#include "host/desktop/tray_requests.hpp"

#include <algorithm>

#include "engine/operations.hpp"

namespace qvn {

void pause_or_resume_all(Engine& engine, std::span<const Download> downloads) {
    const bool any_active =
        std::any_of(downloads.begin(), downloads.end(), [](const Download& d) { return is_active(d.status); });
    if (any_active) {
        pause_all(engine);
    } else {
        resume_all(engine);
    }
}

}  // namespace qvn
