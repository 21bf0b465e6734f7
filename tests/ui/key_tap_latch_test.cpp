#include "ui/key_tap_latch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <ostream>

namespace qvn {
namespace {

// One step of input as the window sees it: key events, or the start of a frame.
struct Step {
    char kind;  // 'p' press, 'r' release, 'f' frame start
    int key = 0;
};

struct TapCase {
    std::string name;
    std::vector<Step> steps;
    // Per step: for 'r', whether the release went out at once; for 'f', the releases passed on.
    std::vector<std::vector<int>> expected;
    bool holds_at_end = false;
};
void PrintTo(const TapCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::vector<int>> run(KeyTapLatch& latch, const std::vector<Step>& steps) {
    std::vector<std::vector<int>> seen;
    for (const Step& step : steps) {
        switch (step.kind) {
            case 'p':
                latch.on_press(step.key);
                seen.push_back({});
                break;
            case 'r':
                seen.push_back(latch.release_now(step.key) ? std::vector<int>{step.key} : std::vector<int>{});
                break;
            default:
                seen.push_back(latch.begin_frame());
                break;
        }
    }
    return seen;
}

class KeyTapLatchTest : public testing::TestWithParam<TapCase> {};

TEST_P(KeyTapLatchTest, AKeyIsSeenDownByAtLeastOneFrame) {
    KeyTapLatch latch;
    EXPECT_EQ(run(latch, GetParam().steps), GetParam().expected);
    EXPECT_EQ(latch.holds_releases(), GetParam().holds_at_end);
}

constexpr int kN = 78;
constexpr int kCtrl = 341;

INSTANTIATE_TEST_SUITE_P(
    Taps, KeyTapLatchTest,
    testing::Values(
        // A press and release with a frame between them go through untouched.
        TapCase{"held_over_a_frame", {{'p', kN}, {'f'}, {'r', kN}, {'f'}}, {{}, {}, {kN}, {}}},
        // Both between two frames: the release waits for the frame after the one that sees it down.
        TapCase{"tap_between_frames", {{'p', kN}, {'r', kN}, {'f'}, {'f'}}, {{}, {}, {}, {kN}}},
        TapCase{"tap_still_held_after_one_frame", {{'p', kN}, {'r', kN}, {'f'}}, {{}, {}, {}}, true},
        // Ctrl+N typed faster than a frame: both keys stay down for one frame together.
        TapCase{"chord_between_frames",
                {{'p', kCtrl}, {'p', kN}, {'r', kN}, {'r', kCtrl}, {'f'}, {'f'}},
                {{}, {}, {}, {}, {}, {kN, kCtrl}}},
        // Pressed again before its held release went out: the key stays down, then the new
        // release is held for the next frame.
        TapCase{"pressed_again_while_held",
                {{'p', kN}, {'r', kN}, {'f'}, {'p', kN}, {'r', kN}, {'f'}, {'f'}},
                {{}, {}, {}, {}, {}, {}, {kN}}}),
    [](const testing::TestParamInfo<TapCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qvn
