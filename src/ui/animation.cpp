/*
 * Eases each keyed flag between 0 and 1 at one unit per duration. A new key starts at its goal. A
 * changed target or duration restarts the track from its current value, so a reversal never jumps.
 */
#include "ui/animation.hpp"

#include <algorithm>

namespace qvn {

float AnimationStore::value_at(const Track& track, double now) {
    const float goal = track.target ? 1.0f : 0.0f;
    if (track.duration <= 0.0) return goal;
    // For example, from 0.3 towards true with a duration of 0.5, 0.25 s later gives 0.3 + 0.5 =
    // 0.8, capped at the goal.
    const float moved = static_cast<float>(std::max(0.0, now - track.start_time) / track.duration);
    return track.target ? std::min(goal, track.start_value + moved) : std::max(goal, track.start_value - moved);
}

float AnimationStore::animate_bool(std::uint32_t key, bool target, double duration, double now) {
    auto [it, inserted] = tracks_.try_emplace(key);
    Track& track = it->second;
    if (inserted) {
        track = Track{target ? 1.0f : 0.0f, now, duration, target};
    } else if (track.target != target || track.duration != duration) {
        track = Track{value_at(track, now), now, duration, target};
    }
    return value_at(track, now);
}

bool AnimationStore::in_progress(double now) const {
    return std::any_of(tracks_.begin(), tracks_.end(), [now](const auto& entry) {
        // A track still short of its goal keeps the animation running.
        return value_at(entry.second, now) != (entry.second.target ? 1.0f : 0.0f);
    });
}

}  // namespace qvn
