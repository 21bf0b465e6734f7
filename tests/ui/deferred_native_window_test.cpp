/*
 * Tests a DeferredNativeWindow that records what is set on it before its first show, makes the
 * real window only when shown, and replays the last value of each setting in a fixed order before
 * showing it. The fixture's factory hands out one fake window, counts each window it makes, and
 * returns null once when `fail_next` is set. A refused show leaves the recorded settings in place
 * for the next show. The monitor query returns the fixture's `primary`, so resetting it stands for
 * an unknown monitor. Once the window exists, every call passes straight to the fake's command
 * log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_native_window.hpp"
#include "ui/window/deferred_native_window.hpp"

namespace qvn {
namespace {

// A deferred window over a fake: `made` counts the windows made, `fail_next` refuses one.
struct DeferredWindowFixture {
    test::FakeNativeWindow real;
    int made = 0;
    bool fail_next = false;
    // The monitor size the deferred window reports before the real one exists; the third test
    // resets it.
    std::optional<WindowSize> primary = WindowSize{1920, 1040};
    DeferredNativeWindow window{WindowSize{1080, 720},
                                [this]() -> NativeWindow* {
                                    // std::exchange clears the flag as it reads it, so exactly one
                                    // show fails and the next one succeeds.
                                    if (std::exchange(fail_next, false)) return nullptr;
                                    ++made;
                                    // Each window made starts hidden, so the test can see that
                                    // show() is what makes it visible.
                                    real.visible = false;
                                    return &real;
                                },
                                [this] { return primary; }};
};

TEST(DeferredNativeWindow, WhatTheFramesSetBeforeTheFirstShowReachesTheWindowBeforeItAppears) {
    DeferredWindowFixture f;
    f.window.set_title("first");
    f.window.set_title("Quorvane");  // the last value of each setting counts
    f.window.set_dark_title_bar(false);
    f.window.set_dark_title_bar(true);
    f.window.set_icon(64, std::vector<std::uint8_t>(64 * 64 * 4));
    f.window.set_resizable(false);
    f.window.set_min_size(WindowSize{760, 500});
    f.window.set_size(WindowSize{420, 300});
    // The move is accepted because a monitor size is known; with `primary` reset the same call
    // returns false.
    EXPECT_TRUE(f.window.move_on_current_monitor(30, 40));
    f.window.set_always_on_top(true);
    f.window.set_close_button_only(true);
    // A window that does not exist is hidden already, not minimised, and takes no focus.
    f.window.hide();
    f.window.restore();
    f.window.focus();
    EXPECT_EQ(f.made, 0);
    EXPECT_FALSE(f.window.created());
    // The last size set is reported, not the 1080x720 given at construction.
    EXPECT_EQ(f.window.size(), (WindowSize{420, 300}));
    EXPECT_EQ(f.window.current_monitor_size(), (WindowSize{1920, 1040}));

    f.window.show();
    EXPECT_EQ(f.made, 1);
    EXPECT_TRUE(f.window.created());
    EXPECT_TRUE(f.real.visible);
    // Replay order is fixed by the window, not by call order: the dark title bar was set before
    // the icon but comes after on-top. The hide, restore and focus calls leave no command, and
    // show comes last.
    const std::vector<std::string> expected{"title Quorvane", "icon",     "fixed",       "min-size",   "size 420x300",
                                            "move 30,40",     "on-top",   "dark-title",  "close-only", "show"};
    EXPECT_EQ(f.real.commands, expected);

    // From now on everything goes straight to the real window, and it is made only once.
    f.real.commands.clear();
    f.window.hide();
    f.window.set_title("again");
    f.window.show();
    f.window.focus();
    EXPECT_EQ(f.made, 1);
    EXPECT_EQ(f.real.commands, (std::vector<std::string>{"hide", "title again", "show", "focus"}));
}

TEST(DeferredNativeWindow, AWindowThatCannotBeMadeKeepsWhatWasSetForTheNextShow) {
    DeferredWindowFixture f;
    f.window.set_title("Quorvane");
    f.fail_next = true;
    f.window.show();
    EXPECT_FALSE(f.window.created());
    EXPECT_TRUE(f.real.commands.empty());

    f.window.show();
    EXPECT_TRUE(f.window.created());
    EXPECT_EQ(f.real.commands, (std::vector<std::string>{"title Quorvane", "show"}));
}

TEST(DeferredNativeWindow, WithoutAKnownMonitorAPlaceCannotBeKept) {
    DeferredWindowFixture f;
    f.primary.reset();
    EXPECT_FALSE(f.window.move_on_current_monitor(10, 10));
    EXPECT_EQ(f.window.current_monitor_size(), std::nullopt);
    f.window.show();
    // The refused move is not replayed, so only the show reaches the window.
    EXPECT_EQ(f.real.commands, (std::vector<std::string>{"show"}));
}

}  // namespace
}  // namespace qvn
