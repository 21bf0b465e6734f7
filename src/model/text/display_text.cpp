#include "model/text/display_text.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>

namespace qvn {

std::string format_size(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);

    static constexpr std::array<const char*, 4> kUnits{"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    // The number of decimals is chosen before rounding: 99.96 KB reads "100.0 KB".
    if (value < 100.0) return fmt::format("{:.1f} {}", value, kUnits[unit]);
    return fmt::format("{:.0f} {}", value, kUnits[unit]);
}

std::uint64_t saturating_to_u64(double value) {
    if (std::isnan(value) || value <= 0.0) return 0;
    // 2^64 is the first double beyond the range; every smaller one converts exactly after truncation.
    constexpr double kTwoTo64 = 18446744073709551616.0;
    if (value >= kTwoTo64) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

std::string format_speed(double bytes_per_second) {
    return format_size(saturating_to_u64(bytes_per_second)) + "/s";
}

namespace {

// Whole seconds, minutes and seconds, or hours and minutes, with no zero padding.
std::string format_duration(std::uint64_t seconds, std::string_view suffix) {
    if (seconds < 60) return fmt::format("{}s{}", seconds, suffix);
    if (seconds < 3600) return fmt::format("{}m {}s{}", seconds / 60, seconds % 60, suffix);
    return fmt::format("{}h {}m{}", seconds / 3600, seconds % 3600 / 60, suffix);
}

}  // namespace

std::string format_time_left(std::uint64_t seconds) { return format_duration(seconds, " left"); }

std::string format_elapsed(std::uint64_t seconds) { return format_duration(seconds, ""); }

std::string format_quality_label(const QualityOption& option) {
    if (!option.size) return option.label;
    return fmt::format("{}   \u00B7   about {}", option.label, format_size(*option.size));
}

VideoInfo clone_video_info(const VideoInfo& info) {
    // Every member is a value type, so the copy shares no storage with the source.
    return info;
}

}  // namespace qvn
