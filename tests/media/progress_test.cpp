/*
 * Feeds progress fields through parse_progress_fields and a ProgressTracker, then checks the
 * overall bytes, the growth of a counter that never falls and the total that each step yields. It
 * also checks how interpret_output_line sorts output lines into destinations, step texts, progress
 * and other lines. A tracker keeps state between calls, so play replays its steps in order on one
 * tracker, and each step's expectations depend on the steps before it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "media/run/output_line.hpp"
#include "media/run/progress_tracker.hpp"

namespace qvn {
namespace {

// One step of a replay: the expected overall bytes, the counter growth since the previous step and
// the expected total.
struct Step {
    std::string fields;  // after the marker
    std::uint64_t downloaded;
    std::uint64_t counter_growth;
    std::optional<std::uint64_t> total;
};

// Each call gets a fresh tracker, so runs do not affect each other. The fields text is added to
// every failure message, so a failure names its step.
void play(std::optional<std::uint64_t> est, const std::vector<Step>& steps) {
    ProgressTracker tracker(est);
    for (const Step& step : steps) {
        const ProgressUpdate update = tracker.apply(parse_progress_fields(step.fields));
        EXPECT_EQ(update.overall, step.downloaded) << step.fields;
        EXPECT_EQ(update.counter_growth, step.counter_growth) << step.fields;
        EXPECT_EQ(update.total, step.total) << step.fields;
    }
}

// The tracker's estimate overrides the estimate in the fields: 5000 alone becomes the total, but
// with 8000 given the total is 8000. Fields that are all NA, or that are missing, give 0 bytes and
// no total.
TEST(Progress, EstimateStandsInForTotal) {
    play(std::nullopt, {{"1000 NA 5000 NA", 1000, 1000, 5000}});
    play(8000, {{"1000 NA 5000 NA", 1000, 1000, 8000}});
    play(std::nullopt, {{"NA NA NA NA", 0, 0, std::nullopt}});
    play(std::nullopt, {{"", 0, 0, std::nullopt}});
}

TEST(Progress, NextStreamKeepsCounting) {
    constexpr std::uint64_t kMb = 1'000'000;
    // Traced: the video reaches 100 MB, then the audio starts at 0. That is a fall of more than
    // 1024 bytes, so it counts as a new stream. The overall stays at 100 MB plus 0, and the total
    // becomes the finished 100 MB plus the audio's 2 MB.
    play(std::nullopt, {
                           {"50000000 100000000 NA 1.5", 50 * kMb, 50 * kMb, 100 * kMb},
                           {"100000000 100000000 NA 1.5", 100 * kMb, 50 * kMb, 100 * kMb},
                           // The audio starts at 0: it adds to what the video brought.
                           {"0 2000000 NA NA", 100 * kMb, 0, 102 * kMb},
                           {"1000000 2000000 NA NA", 101 * kMb, kMb, 102 * kMb},
                       });
}

// The counter keeps its high mark of 5000 through the fall to 3976 and the climb to 4500, so those
// steps grow it by 0. The step to 5100 grows it by 100, while the overall follows each reported
// value.
TEST(Progress, SmallFallIsNoNewStreamAndNeverLowersTheCounter) {
    play(std::nullopt, {
                           {"5000 10000 NA NA", 5000, 5000, 10000},
                           {"3976 10000 NA NA", 3976, 0, 10000},  // exactly 1024 less
                           {"4500 10000 NA NA", 4500, 0, 10000},
                           {"5100 10000 NA NA", 5100, 100, 10000},
                       });
    // NA after a stream counts as 0: a fall of more than 1024 bytes.
    play(std::nullopt, {{"5000 5000 NA NA", 5000, 5000, 5000}, {"NA NA NA NA", 5000, 0, std::nullopt}});
}

// Fractions are cut off (12.9 gives 12), and negative and nan values read as 0. A value past the
// 64-bit range saturates at the maximum, a non-number leaves its field absent, and runs of spaces
// separate fields.
TEST(Progress, ParsesFieldsLikeNumbers) {
    const auto fields = parse_progress_fields("12.9 -5 nan 3");
    EXPECT_EQ(fields.downloaded, 12u);
    EXPECT_EQ(fields.total, 0u);
    EXPECT_EQ(fields.estimate, 0u);
    EXPECT_EQ(parse_progress_fields("1e30 x").downloaded, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(parse_progress_fields("1e30 x").total, std::nullopt);
    EXPECT_EQ(parse_progress_fields("  7   8 ").total, 8u);
}

// Only a .f<id> part before the last extension is dropped, and a suffix such as -drc goes with it.
// A space or non-digit in the id, no extension after it, or a letter other than f leaves the name
// as it is. Trailing spaces are trimmed, and a path ending in a slash gives Other.
TEST(OutputLines, DestinationNamesLoseTheFormatId) {
    const std::pair<std::string, std::string> cases[] = {
        {"clip.f137.mp4", "clip.mp4"},       {"my.clip.f137.mp4", "my.clip.mp4"},
        {"clip.f1 37.mp4", "clip.f1 37.mp4"}, {"clip.mp4", "clip.mp4"},
        {"clip.f137", "clip.f137"},           {"clip.f251-drc.webm", "clip.webm"},
        {"clip.fx_1.mp4", "clip.fx_1.mp4"},   {"clip.g137.mp4", "clip.g137.mp4"},
    };
    for (const auto& [name, expected] : cases) {
        const OutputLine line = interpret_output_line("[download] Destination: /dl/folder/" + name + "  ");
        ASSERT_TRUE(std::holds_alternative<output_line::Destination>(line)) << name;
        EXPECT_EQ(std::get<output_line::Destination>(line).file_name, expected);
    }
    EXPECT_TRUE(std::holds_alternative<output_line::Other>(interpret_output_line("[download] Destination: /dl/")));
}

TEST(OutputLines, StepTexts) {
    const std::pair<std::string, std::string> cases[] = {
        {"[Merger] Merging formats into \"a.mp4\"", "Merging video and audio\u2026"},
        {"[ExtractAudio] Destination: a.mp3", "Converting to MP3\u2026"},
        {"[FixupM3u8] Fixing", "Finishing\u2026"},
        {"[VideoConvertor] x", "Finishing\u2026"},
        {"[FixupStretched] x", "Finishing\u2026"},
        {"[download] a.mp4 has already been downloaded", "Already downloaded"},
    };
    for (const auto& [text, step] : cases) {
        const OutputLine line = interpret_output_line(text);
        ASSERT_TRUE(std::holds_alternative<output_line::Step>(line)) << text;
        EXPECT_EQ(std::get<output_line::Step>(line).text, step);
    }
    // QVNPROG followed directly by a digit is not read as the marker.
    EXPECT_TRUE(std::holds_alternative<output_line::Progress>(interpret_output_line("QVNPROG 1 2 3 4")));
    EXPECT_TRUE(std::holds_alternative<output_line::Other>(interpret_output_line("QVNPROG1 2")));
    EXPECT_TRUE(std::holds_alternative<output_line::Other>(interpret_output_line("[info] something")));
}

}  // namespace
}  // namespace qvn
