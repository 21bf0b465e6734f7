/*
 * Tests the two local-time helpers the daily schedule relies on. schedule_time_on_day maps an hour
 * and minute to an instant on a given day, and schedule_time_passed says whether that time fell
 * between two clock readings. test::LocalZone sets the process zone for its scope, and instants
 * are written in UTC through utc(). The cases cover ordinary days, clock-change days and long gaps
 * between readings, in Berlin and New York.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/scheduling/schedule_time.hpp"
#include "local_zone.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

// The longest gap between readings over which a passed time still fires: a gap of exactly two
// hours fires, three hours does not.
const std::chrono::seconds kLimit = 7200s;

// An instant given in UTC, with milliseconds.
WallTime utc(int year, int month, int day, int hour, int minute, int second, int millis = 0) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the fields as UTC whatever zone the test has set, so expected instants don't
    // shift with that zone.
    return std::chrono::system_clock::from_time_t(timegm(&parts)) + std::chrono::milliseconds(millis);
}

TEST(ScheduleTimeOnDay, OrdinaryDaysAndInvalidTimes) {
    test::LocalZone zone("Europe/Berlin");
    const WallTime noon = utc(2026, 6, 10, 10, 0, 0);  // 12:00 summer time
    // Berlin summer time is UTC+2, so 08:00 local is 06:00 UTC on the same day.
    EXPECT_EQ(schedule_time_on_day(8, 0, noon), utc(2026, 6, 10, 6, 0, 0));
    EXPECT_EQ(schedule_time_on_day(23, 59, noon), utc(2026, 6, 10, 21, 59, 0));
    // Out-of-range hours and minutes give no instant rather than rolling over.
    EXPECT_FALSE(schedule_time_on_day(24, 0, noon));
    EXPECT_FALSE(schedule_time_on_day(8, 60, noon));
}

// On the days the clocks change, a skipped time fires at the first instant after the gap and a
// repeated one at its earlier instant.
TEST(ScheduleTimeOnDay, ClockChangeDaysInTwoZones) {
    struct Case {
        const char* zone;
        WallTime day;
        int hour;
        int minute;
        WallTime expected;
    };
    // In Berlin the skipped 02:30 and 03:00 both land on 03:00 summer time. The repeated 02:30
    // takes its earlier, summer-time instant, and 03:00 after the change is winter time, UTC+1.
    const Case cases[] = {
        // Berlin: 02:00 -> 03:00 on 29 March, 03:00 -> 02:00 on 25 October 2026
        {"Europe/Berlin", utc(2026, 3, 29, 12, 0, 0), 2, 30, utc(2026, 3, 29, 1, 0, 0)},
        {"Europe/Berlin", utc(2026, 3, 29, 12, 0, 0), 3, 0, utc(2026, 3, 29, 1, 0, 0)},
        {"Europe/Berlin", utc(2026, 3, 29, 12, 0, 0), 1, 59, utc(2026, 3, 29, 0, 59, 0)},
        {"Europe/Berlin", utc(2026, 10, 25, 12, 0, 0), 2, 30, utc(2026, 10, 25, 0, 30, 0)},
        {"Europe/Berlin", utc(2026, 10, 25, 12, 0, 0), 3, 0, utc(2026, 10, 25, 2, 0, 0)},
        // New York: 02:00 -> 03:00 on 8 March, 02:00 -> 01:00 on 1 November 2026
        {"America/New_York", utc(2026, 3, 8, 17, 0, 0), 2, 15, utc(2026, 3, 8, 7, 0, 0)},
        {"America/New_York", utc(2026, 3, 8, 17, 0, 0), 8, 0, utc(2026, 3, 8, 12, 0, 0)},
        {"America/New_York", utc(2026, 11, 1, 17, 0, 0), 1, 30, utc(2026, 11, 1, 5, 30, 0)},
        {"America/New_York", utc(2026, 11, 1, 17, 0, 0), 8, 0, utc(2026, 11, 1, 13, 0, 0)},
    };
    for (const Case& c : cases) {
        test::LocalZone zone(c.zone);
        const auto result = schedule_time_on_day(c.hour, c.minute, c.day);
        ASSERT_TRUE(result) << c.zone;
        // Compared as whole seconds through time_t.
        EXPECT_EQ(std::chrono::system_clock::to_time_t(*result), std::chrono::system_clock::to_time_t(c.expected))
            << c.zone << " " << c.hour << ":" << c.minute;
    }
}

// A time fires when it lies after the previous reading and no later than now. A reading exactly at
// 08:00 fires, and the tick after it doesn't fire again. A 23:59 passed just before midnight still
// fires after now has moved into the next day.
TEST(ScheduleTimePassed, FiresOnceWithinTheCheckInterval) {
    struct Case {
        const char* what;
        WallTime previous;
        WallTime now;
        int hour;
        int minute;
        bool fires;
    };
    // Berlin in June is UTC+2.
    const Case cases[] = {
        {"crossing 08:00", utc(2026, 6, 10, 5, 59, 59, 700), utc(2026, 6, 10, 6, 0, 0, 200), 8, 0, true},
        {"the tick after", utc(2026, 6, 10, 6, 0, 0, 200), utc(2026, 6, 10, 6, 0, 0, 700), 8, 0, false},
        {"exactly at the time", utc(2026, 6, 10, 5, 59, 59, 500), utc(2026, 6, 10, 6, 0, 0), 8, 0, true},
        {"yesterday's 23:59 across midnight", utc(2026, 6, 10, 21, 58, 59, 900), utc(2026, 6, 10, 22, 0, 0, 300), 23,
         59, true},
        {"slept from 07:00 to 10:00", utc(2026, 6, 10, 5, 0, 0), utc(2026, 6, 10, 8, 0, 0), 8, 0, false},
        {"exactly two hours still count", utc(2026, 6, 10, 4, 30, 0), utc(2026, 6, 10, 6, 30, 0), 8, 0, true},
        {"clock went backwards", utc(2026, 6, 10, 6, 0, 1), utc(2026, 6, 10, 5, 59, 59), 8, 0, false},
        // 02:30 does not exist on 29 March: it fires as the clock jumps to 03:00
        {"skipped time fires after the gap", utc(2026, 3, 29, 0, 59, 59, 800), utc(2026, 3, 29, 1, 0, 0, 200), 2, 30,
         true},
        // 02:30 happens twice on 25 October: only the first time fires
        {"repeated time, first pass", utc(2026, 10, 25, 0, 29, 59, 800), utc(2026, 10, 25, 0, 30, 0, 200), 2, 30,
         true},
        {"repeated time, second pass", utc(2026, 10, 25, 1, 29, 59, 800), utc(2026, 10, 25, 1, 30, 0, 200), 2, 30,
         false},
    };
    test::LocalZone zone("Europe/Berlin");
    for (const Case& c : cases) {
        // On the forward change the readings jump from 01:59:59.8 winter time to 03:00:00.2 summer
        // time, past the skipped time's instant. On the backward change, the second 02:30 is
        // winter time and is not the chosen earlier instant.
        EXPECT_EQ(schedule_time_passed(c.previous, c.now, c.hour, c.minute, kLimit), c.fires) << c.what;
    }
}

TEST(ScheduleTimePassed, SkippedTimeFiresInNewYorkToo) {
    test::LocalZone zone("America/New_York");
    // 02:15 does not exist on 8 March 2026; the clock goes from 01:59:59 EST to 03:00:00 EDT.
    EXPECT_TRUE(schedule_time_passed(utc(2026, 3, 8, 6, 59, 59, 800), utc(2026, 3, 8, 7, 0, 0, 100), 2, 15, kLimit));
    // The next tick after the gap doesn't fire 02:15 a second time.
    EXPECT_FALSE(schedule_time_passed(utc(2026, 3, 8, 7, 0, 0, 100), utc(2026, 3, 8, 7, 0, 0, 600), 2, 15, kLimit));
}

}  // namespace
}  // namespace qvn
