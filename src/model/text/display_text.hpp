#pragma once
// The texts shown for sizes, speeds and durations, so that every view agrees to the character.

#include <cstdint>
#include <string>

#include "model/video_info.hpp"

namespace qvn {

// "{} B" below 1024 bytes, else KB, MB, GB or TB (powers of 1024, TB the last unit), with one
// decimal below 100 units and none from 100 on: "1.5 KB", "250 MB", "1024 TB".
std::string format_size(std::uint64_t bytes);

// A speed in bytes per second as a byte count (fractions dropped, NaN and negatives as 0, values
// beyond the largest count as that count) followed by "/s": "1.5 KB/s".
std::string format_speed(double bytes_per_second);

// The saturating conversion of a speed (or a time computed from one) to a whole number.
std::uint64_t saturating_to_u64(double value);

// "{}s left", "{}m {}s left" or "{}h {}m left".
std::string format_time_left(std::uint64_t seconds);

// "{}s", "{}m {}s" or "{}h {}m".
std::string format_elapsed(std::uint64_t seconds);

// The picker's text of an option: its label, plus "   ·   about {size}" when the size is known.
std::string format_quality_label(const QualityOption& option);

// A deep copy that shares nothing with the source, so a dialog can keep it while the probe slot
// changes.
VideoInfo clone_video_info(const VideoInfo& info);

}  // namespace qvn
