#pragma once
// Breaking an instant down into the local calendar time of the process's time zone.

#include <cstdint>
#include <optional>

namespace qvn {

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

}  // namespace qvn
