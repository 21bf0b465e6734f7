#pragma once
// Local calendar time in the process's time zone (TZ and the system's zone files): breaking an
// instant down, finding the instant of a wall-clock reading, and strftime texts.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace qvn {

using WallTime = std::chrono::system_clock::time_point;

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    long utc_offset_seconds = 0;  // local time minus UTC
};

// The local date, time and offset of a count of seconds since 1970-01-01T00:00:00Z.
std::optional<LocalTime> local_time_at(std::int64_t unix_seconds);

// The instant at which the local clock shows the reading `wall` (its offset is not used). When
// the clock skips that reading (a change to summer time) this is the first instant after the
// skipped stretch; when the clock shows it twice (back to winter time), the earlier of the two.
WallTime instant_of_local_reading(const LocalTime& wall);

// `instant` in local time through strftime, e.g. "%Y%m%d-%H%M%S".
std::string format_local_time(WallTime instant, const char* pattern);

}  // namespace qvn
