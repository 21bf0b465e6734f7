/*
 * Converts between instants and local wall-clock readings with localtime_r and timegm. timegm maps
 * a broken-down reading onto a zone-free count of seconds, so the local offset at an instant is
 * its wall seconds minus the instant itself. instant_of_local_reading tries the offsets in force
 * near the reading, and when none of them reproduces the reading it binary-searches for the end of
 * the gap.
 */
#include "platform/local_time.hpp"

#include <algorithm>
#include <ctime>

namespace qvn {
namespace {

using std::chrono::seconds;

// If localtime_r fails, the zero-filled struct is returned as it is.
std::tm local_tm(std::time_t t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

// A wall reading as seconds on a zone-free line, so that readings compare and subtract.
std::time_t wall_seconds(const LocalTime& wall) {
    std::tm parts{};
    parts.tm_year = wall.year - 1900;
    parts.tm_mon = wall.month - 1;
    parts.tm_mday = wall.day;
    parts.tm_hour = wall.hour;
    parts.tm_min = wall.minute;
    parts.tm_sec = wall.second;
    // timegm also normalizes fields that are out of range; for example, a minute of 60 rolls over
    // into the next hour.
    return timegm(&parts);
}

std::time_t wall_seconds_at(std::time_t instant) {
    std::tm parts = local_tm(instant);
    return timegm(&parts);
}

// For example, at an instant where the zone is UTC+2 the wall reading is 7200 seconds ahead, so
// the result is 7200.
long offset_at(std::time_t instant) { return static_cast<long>(wall_seconds_at(instant) - instant); }

}  // namespace

std::optional<LocalTime> local_time_at(std::int64_t unix_seconds) {
    const std::time_t seconds = static_cast<std::time_t>(unix_seconds);
    std::tm broken{};
    if (::localtime_r(&seconds, &broken) == nullptr) return std::nullopt;
    LocalTime local;
    local.year = broken.tm_year + 1900;
    local.month = broken.tm_mon + 1;
    local.day = broken.tm_mday;
    local.hour = broken.tm_hour;
    local.minute = broken.tm_min;
    local.second = broken.tm_sec;
    local.utc_offset_seconds = broken.tm_gmtoff;
    return local;
}

WallTime instant_of_local_reading(const LocalTime& wall) {
    const std::time_t target = wall_seconds(wall);
    // The offsets a day either side bracket every offset in force near the reading.
    const long offsets[] = {offset_at(target - 86400), offset_at(target), offset_at(target + 86400)};
    std::optional<std::time_t> earliest;
    std::time_t low = target - offsets[0];
    std::time_t high = low;
    for (long offset : offsets) {
        // A candidate counts only when its own wall reading equals the target, and the smallest
        // match wins when an hour repeats.
        const std::time_t candidate = target - offset;
        low = std::min(low, candidate);
        high = std::max(high, candidate);
        if (wall_seconds_at(candidate) == target && (!earliest || candidate < *earliest)) {
            earliest = candidate;
        }
    }
    // If clocks jump from 02:00 (+1h) to 03:00 (+2h), the reading 02:30 gives candidates 00:30Z
    // and 01:30Z, neither of which matches; the search between them ends at 01:00Z, which shows as
    // 03:00.
    if (!earliest) {
        // The reading falls into a gap: find the first instant whose reading lies past it.
        while (low < high) {
            const std::time_t middle = low + (high - low) / 2;
            if (wall_seconds_at(middle) > target) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        earliest = low;
    }
    return std::chrono::system_clock::from_time_t(*earliest);
}

std::string format_local_time(WallTime instant, const char* pattern) {
    const std::tm parts = local_tm(std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<seconds>(instant)));
    char text[128];
    // strftime returns 0 when the text does not fit into 128 bytes, and that gives an empty
    // string.
    const std::size_t length = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, length);
}

}  // namespace qvn
