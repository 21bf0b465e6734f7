// Planning a file into segments, which segment a worker claims or splits, and how its writes count.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/download/segments/segment_claims.hpp"
#include "engine/download/segments/segment_plan.hpp"
#include "engine/download/segments/segment_write.hpp"
#include "engine_harness.hpp"

namespace qvn::test {
namespace {

// A planning case; in a fresh plan each segment's third field equals its start, so nothing counts
// as written yet.
struct PlanCase {
    std::uint64_t size;
    std::uint8_t connections;
    std::vector<Segment> expected;
};
// gtest names a failing parameter through this overload; int{} keeps the uint8_t count from
// printing as a character.
void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.size << " bytes over " << int{c.connections} << " connections"; }

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, CutsTheFileIntoEqualRangesOfAtLeastOneMebibyte) {
    EXPECT_EQ(plan_segments(GetParam().size, GetParam().connections), GetParam().expected);
}

// Builds back-to-back ranges of part bytes. For example, 8 and 1,250,000 give 0..1,250,000 through
// 8,750,000..10,000,000.
std::vector<Segment> equal_segments(std::uint64_t count, std::uint64_t part) {
    std::vector<Segment> segments;
    for (std::uint64_t i = 0; i < count; ++i) segments.push_back(Segment{i * part, (i + 1) * part, i * part});
    return segments;
}

// 3,500,000 bytes over 8 connections would give 437,500-byte parts, which is under 1 MiB, so only
// 3 parts of 3,500,000 / 3 = 1,166,666 are cut and the last ends at the size, two bytes longer. An
// empty file and zero connections each still get one segment.
INSTANTIATE_TEST_SUITE_P(
    Plans, PlanTest,
    ::testing::Values(PlanCase{10'000'000, 8, equal_segments(8, 1'250'000)},
                      PlanCase{3'500'000, 8,
                               {Segment{0, 1'166'666, 0}, Segment{1'166'666, 2'333'332, 1'166'666},
                                Segment{2'333'332, 3'500'000, 2'333'332}}},
                      PlanCase{0, 8, {Segment{0, 0, 0}}},
                      PlanCase{500, 0, {Segment{0, 500, 0}}}));

// A running download's plan with some segments owned by workers.
class ClaimTest : public ::testing::Test {
protected:
    ClaimTest() : harness(EngineHarness::without_scheduler()) { id = harness.add_record(Status::Downloading); }

    // The owned flags go by segment index and may be fewer than the segments; the first claim test
    // grows two flags to three.
    std::unique_ptr<DownloadContext> context_for(std::vector<Segment> segments, std::vector<bool> owned,
                                                 bool resumable = true) {
        harness.edit(id, [&](Download& d) { d.segments = std::move(segments); });
        auto context = std::make_unique<DownloadContext>(*harness.engine, id, JobShared{}, limiter, std::stop_token{});
        context->resumable = resumable;
        context->claims.owned = std::move(owned);
        return context;
    }

    // Claims and splits are read back from the record, not from the context.
    std::vector<Segment> segments() { return harness.record(id).segments; }

    EngineHarness harness;
    RateLimiter limiter{SystemClock::instance(), 0};
    std::uint64_t id = 0;
};

constexpr std::uint64_t kMiB = 1'048'576;

// Segment 0 is free but finished, with its progress at its end, and segment 1 is owned, so index 2
// is taken without a split.
TEST_F(ClaimTest, TakesTheFirstFreeUnfinishedSegmentBeforeSplitting) {
    auto context = context_for({Segment{0, kMiB, kMiB}, Segment{kMiB, 2 * kMiB, kMiB}, Segment{2 * kMiB, 3 * kMiB, 2 * kMiB}},
                               {false, true});
    EXPECT_EQ(claim_segment(*context), 2u);
    EXPECT_EQ(context->claims.owned, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(segments().size(), 3u);
}

// Both segments have 1 MiB left. The later one is cut at 3 MiB + 1 MiB / 2 and now ends there,
// while a new segment from the midpoint to 4 MiB is appended as index 2 and claimed.
TEST_F(ClaimTest, SplitsTheLaterOfTwoEquallyLargeRemaindersAtItsMidpoint) {
    auto context = context_for({Segment{0, 2 * kMiB, kMiB}, Segment{2 * kMiB, 4 * kMiB, 3 * kMiB}}, {true, true});
    EXPECT_EQ(claim_segment(*context), 2u);
    const std::uint64_t mid = 3 * kMiB + kMiB / 2;
    EXPECT_EQ(segments(), (std::vector<Segment>{Segment{0, 2 * kMiB, kMiB}, Segment{2 * kMiB, mid, 3 * kMiB},
                                                Segment{mid, 4 * kMiB, mid}}));
    EXPECT_EQ(context->claims.owned, (std::vector<bool>{true, true, true}));
}

struct SplitCase {
    std::uint64_t remaining;
    bool resumable;
    bool splits;
};
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.remaining << " bytes left" << (c.resumable ? "" : ", not resumable"); }

class SplitThresholdTest : public ClaimTest, public ::testing::WithParamInterface<SplitCase> {};

// The only segment is owned, so a claim must split it. 786,431 bytes left is one under 768 KiB and
// is refused, and 2 MiB left is refused when the download is not resumable.
TEST_P(SplitThresholdTest, SplitsOnlyResumableRemaindersOfAtLeast768KiB) {
    const std::uint64_t end = 4 * kMiB;
    auto context = context_for({Segment{0, end, end - GetParam().remaining}}, {true}, GetParam().resumable);
    const auto claimed = claim_segment(*context);
    EXPECT_EQ(claimed.has_value(), GetParam().splits);
    EXPECT_EQ(segments().size(), GetParam().splits ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SplitThresholdTest,
                         ::testing::Values(SplitCase{786'431, true, false}, SplitCase{786'432, true, true},
                                           SplitCase{2 * kMiB, false, false}));

// With 100 of its bytes written, the released segment is free again and still unfinished.
TEST_F(ClaimTest, AReleasedIncompleteSegmentIsClaimedAgain) {
    auto context = context_for({Segment{0, kMiB, 100}}, {false});
    ASSERT_EQ(claim_segment(*context), 0u);
    release_claim(*context, 0);
    EXPECT_EQ(claim_segment(*context), 0u);
    EXPECT_TRUE(has_unfinished_segment(*context));
}

// The split goes by recorded progress, still 0, so it cuts at 2 MiB although 3 MiB are already in
// the file. Counting then clamps segment 0 to its new end and reports it done, so only the second
// worker counts the overlapping MiB and downloaded comes to 2 + 2 = 4 MiB, not 5.
TEST_F(ClaimTest, ASplitDuringAWriteCountsEveryByteOnce) {
    const std::uint64_t size = 4 * kMiB;
    auto context = context_for({Segment{0, size, 0}}, {true});
    auto file = PositionalFile::open(harness.folder.path() / "file.bin.part", PositionalFile::Mode::CreateTruncate);
    ASSERT_TRUE(file);
    context->file = std::move(*file);

    // The first worker stores three quarters of the file; before it counts them, a second worker
    // splits its range at the middle.
    std::string buffer(3 * kMiB, 'a');
    auto stored = store_segment_bytes(*context, 0, buffer);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->count, 3 * kMiB);
    ASSERT_EQ(claim_segment(*context), 1u);
    auto first_done = count_stored_bytes(*context, 0, *stored);
    ASSERT_TRUE(first_done);
    EXPECT_TRUE(*first_done);
    EXPECT_EQ(segments()[0], (Segment{0, 2 * kMiB, 2 * kMiB}));

    // The second worker fetches its half, the bytes the first one stored past the split included.
    std::string rest(2 * kMiB, 'b');
    auto second_done = write_all_at(*context, 1, rest);
    ASSERT_TRUE(second_done);
    EXPECT_TRUE(*second_done);
    EXPECT_EQ(segments(), (std::vector<Segment>{Segment{0, 2 * kMiB, 2 * kMiB}, Segment{2 * kMiB, size, size}}));
    EXPECT_EQ(harness.record(id).downloaded, size);
}

}  // namespace
}  // namespace qvn::test
