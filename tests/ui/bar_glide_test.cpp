#include "ui/widgets/bar_glide.hpp"

#include <gtest/gtest.h>

#include "ui/window/headless_ui.hpp"

namespace qvn {
namespace {

TEST(BarGlide, StepsTowardTheTargetAndLandsWithinAPixel) {
    struct Case {
        const char* name;
        float shown, target, elapsed, width_pixels, expected;
    };
    const Case cases[] = {
        {"a move of less than a pixel is shown at once", 0.5f, 0.5008f, 0.0f, 600.0f, 0.5008f},
        {"a longer move glides one whole bar per 0.45 s", 0.2f, 0.8f, 0.09f, 600.0f, 0.4f},
        {"and back down", 0.8f, 0.2f, 0.09f, 600.0f, 0.6f},
        {"the last pixel lands on the target", 0.5f, 0.6f, 0.0449f, 600.0f, 0.6f},
        {"a long frame gap ends the glide", 0.0f, 0.9f, 1.0f, 600.0f, 0.9f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(glide_step(c.shown, c.target, c.elapsed, c.width_pixels), c.expected, 1e-4f) << c.name;
    }
    // The same move on a bar of more pixels (a zoomed window) is more than a pixel: it glides.
    EXPECT_EQ(glide_step(0.5f, 0.5008f, 0.0f, 2400.0f), 0.5f);
}

TEST(BarGlide, OnlyAVisibleMoveAsksForAnimationFrames) {
    HeadlessUi ui;
    ui.set_frame_time(1.0 / 30.0);
    const auto shown_after = [&ui](float target) {
        float shown = 0.0f;
        ui.frame([&] { shown = glide_bar_fraction("bar", 7, target, 500.0f); });
        return shown;
    };
    EXPECT_EQ(shown_after(0.3f), 0.3f);  // first seen: no glide
    EXPECT_FALSE(ui.services().repaint.animation_deadline().has_value());
    // A slow download: its bar grows by a fraction of a pixel per update.
    EXPECT_EQ(shown_after(0.3015f), 0.3015f);
    EXPECT_FALSE(ui.services().repaint.animation_deadline().has_value());
    // A jump of 50 px glides over a few paced frames, each asking for the next.
    int frames = 0;
    for (float shown = shown_after(0.4015f); shown != 0.4015f; shown = shown_after(0.4015f)) {
        EXPECT_TRUE(ui.services().repaint.animation_deadline().has_value());
        ASSERT_LT(++frames, 10);
    }
    EXPECT_GE(frames, 1);
    EXPECT_FALSE(ui.services().repaint.animation_deadline().has_value());
}

}  // namespace
}  // namespace qvn
