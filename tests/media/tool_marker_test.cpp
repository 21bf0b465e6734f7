/*
 * Checks the written and read forms of the tool marker's time stamp, the age at which a marker
 * makes a refresh due, and the name of a media path file.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "media/tools/tool_files.hpp"
#include "media/tools/tool_marker.hpp"

namespace qvn {
namespace {

using namespace std::chrono;

// Builds a wall time from whole seconds since the epoch plus extra nanoseconds.
WallTime at(std::int64_t seconds, std::int64_t nanos = 0) {
    return WallTime(duration_cast<WallTime::duration>(std::chrono::seconds(seconds) + nanoseconds(nanos)));
}

TEST(ToolMarker, WrittenForm) {
    // 2026-03-01T13:05:09Z
    const std::int64_t t = 1772370309;
    // The offset is in seconds east: 3600 moves the clock on one hour and shows +01:00, and -19800
    // shows -05:30. Fractions use 3, 6 or 9 digits, the fewest that hold the value.
    EXPECT_EQ(format_marker_time(at(t), 3600), "2026-03-01T14:05:09+01:00");
    EXPECT_EQ(format_marker_time(at(t), 0), "2026-03-01T13:05:09+00:00");
    EXPECT_EQ(format_marker_time(at(t), -(5 * 3600 + 30 * 60)), "2026-03-01T07:35:09-05:30");
    EXPECT_EQ(format_marker_time(at(t, 123'000'000), 0), "2026-03-01T13:05:09.123+00:00");
    EXPECT_EQ(format_marker_time(at(t, 123'456'000), 0), "2026-03-01T13:05:09.123456+00:00");
    EXPECT_EQ(format_marker_time(at(t, 123'456'700), 3600), "2026-03-01T14:05:09.123456700+01:00");
}

TEST(ToolMarker, ReadForms) {
    const WallTime t = at(1772370309);
    // A zone is required. A space or a lowercase t may join the date and the time, Z and
    // surrounding whitespace are accepted, and a day past the month's end is refused.
    const std::pair<std::string, std::optional<WallTime>> cases[] = {
        {"2026-03-01T14:05:09+01:00", t},
        {"  2026-03-01 13:05:09Z\n", t},
        {"2026-03-01t13:05:09.000+00:00", t},
        {"2026-03-01T13:05:09.5+00:00", at(1772370309, 500'000'000)},
        {"2026-03-01T13:05:09", std::nullopt},
        {"2026-02-30T13:05:09Z", std::nullopt},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_marker_time(text), expected) << text;
    EXPECT_EQ(parse_marker_time(format_marker_time(at(1772370309, 42), -7200)), at(1772370309, 42));
}

TEST(ToolMarker, RefreshAge) {
    const WallTime marked = at(1772370309);
    const std::string text = format_marker_time(marked, 3600);
    // 604,800 seconds is exactly seven days: a marker that old is not due, and one second older
    // is.
    const std::pair<WallTime, bool> cases[] = {
        {marked + seconds(604'800), false},
        {marked + seconds(604'801), true},
        {marked - hours(24), false},  // a marker in the future is never due
        {marked, false},
    };
    for (const auto& [now, due] : cases) EXPECT_EQ(tool_refresh_due(text, now), due);
    EXPECT_TRUE(tool_refresh_due(std::nullopt, marked));
    EXPECT_TRUE(tool_refresh_due("", marked));
    EXPECT_TRUE(tool_refresh_due("not a time", marked));
    EXPECT_TRUE(tool_refresh_due(std::string("\xff\xfe"), marked));
    EXPECT_FALSE(tool_refresh_due("2026-03-01 14:05:09+01:00", marked + hours(1)));
}

TEST(ToolFiles, MediaPathFile) {
    EXPECT_EQ(media_path_file("/data", 42), "/data/media-42.path");
}

}  // namespace
}  // namespace qvn
