/*
 * Keeps per-key animation state in two maps, one for values moving toward 0 or 1 and one for
 * glides to any target. Each state holds a start value, a start time and a duration; the current
 * value is computed from now on every call rather than stepped. Changing a target restarts from
 * the value at that moment, so a reversed transition never jumps. in_progress checks every stored
 * entry of both maps.
 */
#include "ui/widgets/animation.hpp"

#include <algorithm>

namespace qvn {

float AnimationStore::value_at(const Track& track, double now) {
    const float goal = track.target ? 1.0f : 0.0f;
    if (track.duration <= 0.0) return goal;
    // The value moves 1 per duration. For example, start 0.25, duration 0.5 and 0.25 s elapsed
    // give moved = 0.5, so the value is 0.75. A time before the start counts as no movement.
    const float moved = static_cast<float>(std::max(0.0, now - track.start_time) / track.duration);
    // Clamped at the goal, so the value never overshoots.
    return track.target ? std::min(goal, track.start_value + moved) : std::max(goal, track.start_value - moved);
}

float AnimationStore::animate_bool(std::uint32_t key, bool target, double duration, double now) {
    auto [it, inserted] = tracks_.try_emplace(key);
    Track& track = it->second;
    if (inserted) {
        // A new key starts at rest on its target, so the first frame does not animate.
        track = Track{target ? 1.0f : 0.0f, now, duration, target};
    } else if (track.target != target || track.duration != duration) {
        // Restarting from the current value keeps the motion continuous when a toggle reverses
        // midway.
        track = Track{value_at(track, now), now, duration, target};
    }
    return value_at(track, now);
}

float AnimationStore::value_at(const Glide& glide, double now) {
    const double elapsed = now - glide.start_time;
    // Lands exactly on the target, so in_progress can compare with equality.
    if (glide.duration <= 0.0 || elapsed >= glide.duration) return glide.to;
    const float t = static_cast<float>(std::max(0.0, elapsed) / glide.duration);
    // Linear in time: 0.1 s of a 0.4 s glide from 0 to 8 gives 2.
    return glide.from + (glide.to - glide.from) * t;
}

float AnimationStore::animate_value(std::uint32_t key, float target, double duration, double now) {
    auto [it, inserted] = glides_.try_emplace(key);
    Glide& glide = it->second;
    if (inserted) {
        glide = Glide{target, target, now, duration};
    } else if (glide.to != target) {
        // A new target glides from where the value is now, taking the full duration again.
        glide = Glide{value_at(glide, now), target, now, duration};
    }
    return value_at(glide, now);
}

bool AnimationStore::in_progress(double now) const {
    const bool tracks_moving = std::any_of(tracks_.begin(), tracks_.end(), [now](const auto& entry) {
        return value_at(entry.second, now) != (entry.second.target ? 1.0f : 0.0f);
    });
    // Entries are never removed, so every key ever animated is checked on each call.
    return tracks_moving || std::any_of(glides_.begin(), glides_.end(), [now](const auto& entry) {
        return value_at(entry.second, now) != entry.second.to;
    });
}

}  // namespace qvn
