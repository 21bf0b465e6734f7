#pragma once
// When a daily start or stop time has passed between two checks of the local clock.

#include <chrono>
#include <optional>

#include "platform/local_time.hpp"

namespace qvn {

// hour:minute:00 on the local date of `day`. None for an hour above 23 or a minute above 59.
// On a clock-change day a time the clock skips is the first instant after the skipped stretch,
// and a time the clock shows twice is the earlier instant.
std::optional<WallTime> schedule_time_on_day(int hour, int minute, WallTime day);

// True when hour:minute fell into (previous, now], today or (just after midnight) yesterday.
// A check interval longer than `catch_up_limit` fires nothing, so times skipped during a sleep or
// a clock jump are not made up for.
bool schedule_time_passed(WallTime previous, WallTime now, int hour, int minute,
                          std::chrono::seconds catch_up_limit);

}  // namespace qvn
