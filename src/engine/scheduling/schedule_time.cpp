/*
 * Places a daily hour:minute on a given local date and tests whether it fell between two checks of
 * the clock.
 */
#include "engine/scheduling/schedule_time.hpp"

namespace qvn {

std::optional<WallTime> schedule_time_on_day(int hour, int minute, WallTime day) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    std::optional<LocalTime> wall =
        local_time_at(std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(day)));
    if (!wall) return std::nullopt;
    wall->hour = hour;
    wall->minute = minute;
    wall->second = 0;
    return instant_of_local_reading(*wall);
}

bool schedule_time_passed(WallTime previous, WallTime now, int hour, int minute,
                          std::chrono::seconds catch_up_limit) {
    // A clock that stood still or went back fires nothing.
    if (now <= previous) return false;
    if (now - previous > catch_up_limit) return false;
    const std::optional<WallTime> today = schedule_time_on_day(hour, minute, now);
    if (!today) return false;
    if (previous < *today && *today <= now) return true;
    // Covers an interval across midnight: previous 23:58, now 00:01, time 23:59; today's 23:59 is
    // after now, and yesterday's lies inside.
    const WallTime yesterday = *today - std::chrono::hours(24);
    return previous < yesterday && yesterday <= now;
}

}  // namespace qvn
