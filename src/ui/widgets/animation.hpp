#pragma once
// Timed transitions of the widgets: a value per key that moves linearly toward 0 or 1 at the
// rate of one whole transition per `duration` seconds. Time is passed in, so tests can fix it.

#include <cstdint>
#include <unordered_map>

namespace qvn {

class AnimationStore {
public:
    // The value of `key` at `now` (seconds) while it moves toward `target` (1 or 0). The first
    // call for a key starts at the target; a changed target starts from the current value.
    // A duration of 0 or less jumps at once.
    float animate_bool(std::uint32_t key, bool target, double duration, double now);

    // The value of `key` at `now` gliding to `target`: a changed target starts a straight move
    // from the current value that takes `duration` seconds whatever the distance. The first call
    // for a key starts at the target.
    float animate_value(std::uint32_t key, float target, double duration, double now);

    // True when a value asked for at or before `now` had not reached its target yet, so another
    // frame is needed to finish it.
    bool in_progress(double now) const;

private:
    struct Track {
        float start_value = 0.0f;
        double start_time = 0.0;
        double duration = 0.0;
        bool target = false;
    };
    struct Glide {
        float from = 0.0f;
        float to = 0.0f;
        double start_time = 0.0;
        double duration = 0.0;
    };
    static float value_at(const Track& track, double now);
    static float value_at(const Glide& glide, double now);

    std::unordered_map<std::uint32_t, Track> tracks_;
    std::unordered_map<std::uint32_t, Glide> glides_;
};

}  // namespace qvn
