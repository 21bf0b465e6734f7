/*
 * Tests write_back_settings, which takes the settings a page started from and the settings it
 * ended with, and writes them into the engine's shared state under state_mutex. An unchanged page
 * returns false and leaves the dirty flag false. A changed page returns true and sets dirty, and
 * only the fields the page itself changed are written, so a field changed in the engine in the
 * meantime keeps its newer value.
 */
#include "ui/settings/settings_write_back.hpp"

#include <gtest/gtest.h>

#include "engine/engine_harness.hpp"

namespace qvn {
namespace {

TEST(SettingsWriteBack, UnchangedPageWritesNothing) {
    test::EngineHarness harness(test::EngineHarness::without_scheduler());
    Settings copy;
    {
        std::lock_guard lock(harness.engine->state_mutex);
        copy = harness.engine->state.settings;
        // Clearing dirty first lets the final check tell whether the write-back itself set it.
        harness.engine->state.dirty = false;
    }
    EXPECT_FALSE(write_back_settings(*harness.engine, copy, copy));
    std::lock_guard lock(harness.engine->state_mutex);
    EXPECT_FALSE(harness.engine->state.dirty);
}

TEST(SettingsWriteBack, OnlyThePagesChangesAreWrittenSoAChangeMadeMeanwhileStays) {
    test::EngineHarness harness(test::EngineHarness::without_scheduler());
    Settings before;
    {
        std::lock_guard lock(harness.engine->state_mutex);
        before = harness.engine->state.settings;
        before.video_popup = true;
        harness.engine->state.settings.video_popup = true;
    }
    // The frame's copy is taken; then an IPC "setpopup" turns the video popup off.
    Settings after = before;
    after.reduce_motion = !before.reduce_motion;
    after.ui_scale = 1.25f;
    {
        std::lock_guard lock(harness.engine->state_mutex);
        // This change lands after the copy is taken; video_popup is equal in before and after, so
        // the write-back must leave this false.
        harness.engine->state.settings.video_popup = false;
        harness.engine->state.dirty = false;
    }
    EXPECT_TRUE(write_back_settings(*harness.engine, before, after));
    std::lock_guard lock(harness.engine->state_mutex);
    const Settings& now = harness.engine->state.settings;
    EXPECT_FALSE(now.video_popup);
    EXPECT_EQ(now.reduce_motion, after.reduce_motion);
    EXPECT_FLOAT_EQ(now.ui_scale, 1.25f);
    EXPECT_TRUE(harness.engine->state.dirty);
}

}  // namespace
}  // namespace qvn
