#pragma once
// The shown fraction of a progress bar, gliding toward the real one at one whole bar per 0.45 s.
// A move of less than a pixel is shown at once, so a slow download's bar asks for no frames of
// its own; a longer one asks for animation frames until it arrives.

#include <cstdint>
#include <string_view>

namespace qvn {

// `bar` names the kind of bar, `id` the download; `width` is the bar's full length in points.
float glide_bar_fraction(std::string_view bar, std::uint64_t id, float target, float width);

// The glide's step from `shown` toward `target` after `elapsed` seconds, for a bar of
// `width_pixels`: it lands on the target once less than a pixel is left.
float glide_step(float shown, float target, float elapsed, float width_pixels);

}  // namespace qvn
