/*
 * Pins the exact text of the display formatters for sizes, speeds, remaining and elapsed times,
 * and quality labels. It also checks that clone_video_info yields an independent copy. Each check
 * is a case table, with the input streamed into the failure message.
 */
#include "model/text/display_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace qvn {
namespace {

// Units are binary: each step up multiplies by 1024, so kTiB is 1024 to the fourth power.
constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kTiB = kKiB * kKiB * kKiB * kKiB;

// format_size moves up a unit while the value is at least 1024, stopping at TB. It shows one
// decimal only when the scaled value is below 100. For example, 102358 bytes is 99.959 KB: that is
// below 100, so a decimal is kept, and rounding gives 100.0 KB. 1048575 bytes is 1023.999 KB,
// which stays in KB and rounds to 1024. The uint64 maximum is just under 16777216 TB.
TEST(FormatSize, UnitsDecimalsAndRounding) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {102400, "100 KB"},
        {102358, "100.0 KB"},  // 99.959 KB: the decimal is chosen before rounding
        {1048575, "1024 KB"},  // still below 1024 before rounding, so the unit stays KB
        {1048576, "1.0 MB"},
        {250 * kKiB * kKiB, "250 MB"},
        {3 * kKiB * kKiB * kKiB, "3.0 GB"},
        {kTiB, "1.0 TB"},
        {kTiB * 1024, "1024 TB"},  // TB is the last unit
        {std::numeric_limits<std::uint64_t>::max(), "16777216 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_size(c.bytes), c.text) << c.bytes;
}

TEST(FormatSpeed, ConvertsLikeAWholeByteCount) {
    struct Case {
        double speed;
        const char* text;
    };
    const Case cases[] = {
        {0.7, "0 B/s"},
        {std::numeric_limits<double>::quiet_NaN(), "0 B/s"},
        {-5000.0, "0 B/s"},
        {1536.9, "1.5 KB/s"},
        {1e30, "16777216 TB/s"},
        {std::numeric_limits<double>::infinity(), "16777216 TB/s"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_speed(c.speed), c.text) << c.speed;
    EXPECT_EQ(saturating_to_u64(18446744073709549568.0), 18446744073709549568ULL);
}

// Below a minute only seconds show, and below an hour minutes and seconds. From an hour on, it
// shows hours and minutes and drops seconds. Hours never roll into days, so 86400 gives 24h 0m.
// The time-left form is the elapsed form plus " left".
TEST(FormatDurations, TimeLeftAndElapsed) {
    struct Case {
        std::uint64_t seconds;
        const char* left;
        const char* elapsed;
    };
    const Case cases[] = {
        {0, "0s left", "0s"},
        {59, "59s left", "59s"},
        {60, "1m 0s left", "1m 0s"},
        {3599, "59m 59s left", "59m 59s"},
        {3600, "1h 0m left", "1h 0m"},
        {3661, "1h 1m left", "1h 1m"},
        {86400, "24h 0m left", "24h 0m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_time_left(c.seconds), c.left) << c.seconds;
        EXPECT_EQ(format_elapsed(c.seconds), c.elapsed) << c.seconds;
    }
}

// The size suffix appears only once size is set. It uses format_size's wording and is set off by a
// middle dot with three spaces on each side.
TEST(FormatQualityLabel, AddsTheSizeOnlyWhenKnown) {
    QualityOption option;
    option.label = "1080p HD";
    EXPECT_EQ(format_quality_label(option), "1080p HD");
    option.size = 1536;
    EXPECT_EQ(format_quality_label(option), "1080p HD   \u00B7   about 1.5 KB");
}

// After the source's options and strings are changed or cleared, the copy must still hold the old
// values, so clone_video_info cannot share storage with its source.
TEST(CloneVideoInfo, SharesNothingWithTheSource) {
    VideoInfo source;
    source.url = "https://video.example/watch?v=1";
    source.title = "Title";
    source.uploader = "Someone";
    source.duration = 12.5;
    source.status = "Probing";
    QualityOption option;
    option.spec.mode = MediaMode::Mp3;
    option.spec.kbps = 320;
    option.spec.title = "Title";
    option.size = 99;
    option.label = "MP3";
    source.options.push_back(option);

    const VideoInfo copy = clone_video_info(source);
    EXPECT_EQ(copy, source);

    source.options[0].label = "changed";
    source.options.clear();
    source.title = "changed";
    ASSERT_EQ(copy.options.size(), 1u);
    EXPECT_EQ(copy.options[0].label, "MP3");
    EXPECT_EQ(copy.options[0].spec.kbps, 320u);
    EXPECT_EQ(copy.title, "Title");
}

}  // namespace
}  // namespace qvn
