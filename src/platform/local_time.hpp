#pragma once
// Wall-clock time in the local time zone (TZ and the system's zone files).

#include <chrono>
#include <optional>
#include <string>

namespace qvn {

using WallTime = std::chrono::system_clock::time_point;

// A time of day on a calendar date, as a clock on the wall shows it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// The local wall-clock reading at `instant` (whole seconds).
LocalDateTime to_local(WallTime instant);

// The instant at which the local clock shows `wall`. When the clock skips that reading (a change
// to summer time) this is the first instant after the skipped stretch; when the clock shows it
// twice (back to winter time), the earlier of the two.
WallTime from_local(const LocalDateTime& wall);

// `instant` in local time through strftime, e.g. "%Y%m%d-%H%M%S".
std::string format_local_time(WallTime instant, const char* pattern);

}  // namespace qvn
