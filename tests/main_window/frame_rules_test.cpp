/*
 * Unit tests of the main window's pure rules: zoom from environment and setting, the speed
 * history's length, when fallback fonts are needed, the close decision, the quit and tray texts,
 * and speed-limit text as shown and as typed.
 */
#include "ui/main_window/frame_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/main_window/speed_card/speed_limit_text.hpp"

namespace qvn {
namespace {

// Results stay within 0.75 to 2.5: a readable environment value replaces the setting and is
// clamped (3 gives 2.5, 0.5 gives 0.75), while an unreadable or empty one falls back to the
// setting, which is clamped as well (9 gives 2.5).
TEST(Zoom, EnvironmentOverridesAndClamps) {
    struct Case {
        std::optional<std::string> env;
        float setting;
        float expected;
    };
    for (const Case& c : {Case{"3", 1.0f, 2.5f}, Case{"0.5", 1.0f, 0.75f}, Case{"1.25", 1.0f, 1.25f},
                          Case{"big", 1.5f, 1.5f}, Case{"", 1.2f, 1.2f}, Case{std::nullopt, 9.0f, 2.5f},
                          Case{std::nullopt, 0.1f, 0.75f}}) {
        EXPECT_FLOAT_EQ(zoom_factor(c.env, c.setting), c.expected) << c.env.value_or("(unset)");
    }
}

// NaN gets through zoom_factor, but zoom_changes refuses it; a difference of 0.0005 is ignored and
// 0.002 is not.
TEST(Zoom, NotANumberNeverReplacesTheZoomAndSmallChangesAreIgnored) {
    const float nan = zoom_factor(std::string("nan"), 1.0f);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_FALSE(zoom_changes(nan, 1.0f));
    EXPECT_FALSE(zoom_changes(1.0005f, 1.0f));
    EXPECT_TRUE(zoom_changes(1.002f, 1.0f));
    EXPECT_TRUE(zoom_changes(1.0f, 0.0f));  // the first frame always applies it
}

// 75 samples leave the last 60, so the oldest one kept is sample 75 - 60 = 15.
TEST(SpeedHistory, KeepsTheLastSixtySamples) {
    std::vector<float> history;
    for (int i = 0; i < 75; ++i) append_speed_sample(history, static_cast<float>(i));
    ASSERT_EQ(history.size(), 60u);
    EXPECT_EQ(history.front(), 15.0f);
    EXPECT_EQ(history.back(), 74.0f);
}

// Each text is checked both as a download's file name and as the search text; the first two need
// no fallback fonts, the last three do.
TEST(FallbackFonts, ScriptsBeyondInterTriggerThem) {
    auto with_name = [](std::string name) {
        Download d;
        d.file_name = std::move(name);
        return std::vector<Download>{d};
    };
    struct Case {
        std::string text;
        bool needed;
    };
    for (const Case& c : {Case{"plain.zip", false}, Case{"\u041f\u0440\u0438\u0432\u0435\u0442.zip", false},
                          Case{"\u4e2d\u6587.zip", true}, Case{"\u0639\u0631\u0628\u064a.zip", true},
                          Case{"\u0939\u093f\u0902\u0926\u0940.zip", true}}) {
        EXPECT_EQ(fallback_fonts_needed({}, "", with_name(c.text)), c.needed) << c.text;
        EXPECT_EQ(fallback_fonts_needed({}, c.text, {}), c.needed) << "search " << c.text;
    }
    // One such string among the dialog texts is enough.
    const std::vector<std::string> dialog{"", "\u4e2d"};
    EXPECT_TRUE(fallback_fonts_needed(dialog, "", {}));
}

// The last case, with every flag set and 5 active downloads, still closes, so the first flag
// decides before the popup, tray and download checks; with nothing set and no downloads the window
// closes too.
TEST(CloseRules, FirstRuleThatFits) {
    struct Case {
        CloseSituation situation;
        CloseDecision decision;
    };
    const Case cases[] = {
        {{false, true, true, 2}, CloseDecision::CancelForPopup},
        {{false, false, true, 2}, CloseDecision::HideToTray},
        {{false, false, false, 2}, CloseDecision::AskToQuit},
        {{false, false, false, 0}, CloseDecision::Close},
        {{true, true, true, 5}, CloseDecision::Close},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decide_close(c.situation), c.decision)
            << c.situation.quit_allowed << c.situation.popup_shown << c.situation.tray_icon << c.situation.active_downloads;
    }
}

TEST(QuitConfirmation, TextCountsRunningDownloads) {
    EXPECT_EQ(quit_confirmation_text(1),
              "1 download is in progress. They will pause and resume the next time you open the app.");
    EXPECT_EQ(quit_confirmation_text(2),
              "2 downloads are in progress. They will pause and resume the next time you open the app.");
}

// With nothing active only the name shows; Downloading and Connecting rows both count, and their
// speeds add up: 1 MiB/s + 0.5 MiB/s gives 1.5 MB/s.
TEST(TrayTooltip, IdleAndDownloading) {
    std::vector<Download> list(3);
    EXPECT_EQ(tray_tooltip_text(list), "Quorvane");
    list[0].status = Status::Downloading;
    list[0].speed_bps = 1024.0 * 1024.0;
    list[1].status = Status::Connecting;
    list[1].speed_bps = 512.0 * 1024.0;
    EXPECT_EQ(tray_tooltip_text(list), "Quorvane \u00b7 2 downloading \u00b7 1.5 MB/s");
}

TEST(SpeedLimitText, ShownAndTyped) {
    EXPECT_EQ(format_speed_limit_value(0), "Unlimited");
    EXPECT_EQ(format_speed_limit_value(2048), "2048 KB/s");
    struct Case {
        std::string typed;
        std::uint64_t kib;
    };
    // Non-digits are dropped (2,048 KB gives 2048, and a letter between 1 and 2 gives 12), no
    // digits at all mean 0, and anything above the maximum becomes the maximum.
    for (const Case& c : {Case{"2,048 KB", 2048}, Case{"", 0}, Case{"KB/s", 0}, Case{"1\u00e92", 12},
                          Case{"999999", 999'999}, Case{"1000001", kMaxSpeedLimitKib},
                          // Too large to read: the maximum, never 0 (which would lift the limit).
                          Case{"99999999999999999999999999", kMaxSpeedLimitKib}}) {
        EXPECT_EQ(parse_speed_limit_text(c.typed), c.kib) << c.typed;
    }
}

}  // namespace
}  // namespace qvn
