/*
 * Tests the window for combining networks in three layers. The first layer is the pure helpers
 * that apply switch changes to settings or to the engine and build the window's texts. The second
 * draws the window headless with synthetic mouse input. The third runs the whole step against an
 * engine harness, a local HTTP server and a counting adapter lister. The window itself only
 * reports changes in its outcome; the tests apply them, or let the step apply them, and then check
 * the result.
 */
#include <gtest/gtest.h>

#include "engine/engine_harness.hpp"
#include "net/network_tests.hpp"
#include "imgui.h"
#include "support/http_test_server.hpp"
#include "support/wait_until.hpp"
#include "ui/dialogs/combine_window.hpp"
#include "ui/dialogs/combine_window_step.hpp"
#include "ui/window/headless_ui.hpp"

namespace qvn {
namespace {

using Measured = AdapterTestResult::Measured;
using Failed = AdapterTestResult::Failed;

// Builds a successful result with a fixed 12 ms latency, a rate of 50 Mbps unless given, and an
// optional reported address.
AdapterTestResult measured(std::string name, std::optional<std::string> ip, std::optional<double> mbps = 50.0) {
    return AdapterTestResult{Measured{mbps, 12, std::move(ip)}, std::move(name)};
}

TEST(CombineChanges, SwitchesEditTheSelectionAndLeaveUnlistedNamesAlone) {
    Settings settings;
    settings.networks = {"Gone", "Wi-Fi", "Phone", "Wi-Fi"};
    // Switching off "Wi-Fi" removes both of its copies, "Gone" is not named and stays, "Phone" is
    // already present and is not added twice, and "Ethernet" is appended at the end.
    apply_combine_changes(settings, CombineChanges{true, {{"Ethernet", true}, {"Phone", true}, {"Wi-Fi", false}}});
    EXPECT_TRUE(settings.bond_networks);
    EXPECT_EQ(settings.networks, (std::vector<std::string>{"Gone", "Phone", "Ethernet"}));
    // Changes with no switches only turn combining off; the network list keeps all three names.
    apply_combine_changes(settings, CombineChanges{false, {}});
    EXPECT_FALSE(settings.bond_networks);
    EXPECT_EQ(settings.networks.size(), 3u);
}

TEST(CombineChanges, ReachTheEngineInOneLockedStepAndAreSaved) {
    test::EngineHarness harness(test::EngineHarness::without_scheduler());
    // Empty changes must leave the state clean, so nothing is saved when the user changed nothing.
    apply_combine_changes(*harness.engine, CombineChanges{});
    EXPECT_FALSE(harness.engine->state.dirty);  // nothing changed: nothing to save
    apply_combine_changes(*harness.engine, CombineChanges{true, {{"eth0", true}}});
    {
        // Engine state is shared with other threads, so it is read only under its mutex.
        std::lock_guard lock(harness.engine->state_mutex);
        EXPECT_TRUE(harness.engine->state.dirty);
        EXPECT_TRUE(harness.engine->state.settings.bond_networks);
        EXPECT_EQ(harness.engine->state.settings.networks, std::vector<std::string>{"eth0"});
    }
}

TEST(CombineTexts, ResultBadges) {
    // A failure is shown with a cross and its reason and sets the second field; a measured rate of
    // 47.6 is rounded to 48, and a missing rate drops the speed part.
    EXPECT_EQ(result_badge(AdapterTestResult{Failed{"timed out"}, "x"}), (ResultBadge{"\u2717 timed out", true}));
    EXPECT_EQ(result_badge(measured("x", std::nullopt, 47.6)), (ResultBadge{"\u2713 12 ms \u00b7 48 Mbps", false}));
    EXPECT_EQ(result_badge(measured("x", std::nullopt, std::nullopt)), (ResultBadge{"\u2713 12 ms", false}));
    EXPECT_EQ(adapter_row_label(NetworkAdapter{"Wi-Fi", IpAddress::v4(192, 168, 1, 4)}),
              "Wi-Fi  \u00b7  192.168.1.4");
}

TEST(CombineTexts, SharedConnectionWarnings) {
    // An adapter is warned about when another result reports the same address; the message names
    // every such adapter in result order, joined with ", ".
    const std::string wifi = "Shares one internet connection with Ethernet. Combining these two adds no speed.";
    const std::vector<AdapterTestResult> two{measured("Wi-Fi", "203.0.113.5"), measured("Ethernet", "203.0.113.5"),
                                             measured("Phone", "198.51.100.9")};
    EXPECT_EQ(shared_connection_warning(two, "Wi-Fi"), wifi);
    EXPECT_EQ(shared_connection_warning(two, "Ethernet"),
              "Shares one internet connection with Wi-Fi. Combining these two adds no speed.");
    EXPECT_EQ(shared_connection_warning(two, "Phone"), std::nullopt);
    EXPECT_EQ(shared_connection_warning(two, "Unknown"), std::nullopt);

    const std::vector<AdapterTestResult> three{measured("A", "203.0.113.5"), measured("B", "203.0.113.5"),
                                               measured("C", "203.0.113.5")};
    EXPECT_EQ(shared_connection_warning(three, "B"),
              "Shares one internet connection with A, C. Combining these two adds no speed.");

    // Failed results and results without an address neither warn nor count.
    const std::vector<AdapterTestResult> mixed{measured("A", std::nullopt), measured("B", std::nullopt),
                                               AdapterTestResult{Failed{"timed out"}, "C"}, measured("D", "203.0.113.5")};
    // Two results that both lack an address are not treated as sharing, and D is the only one with
    // an address, so nobody warns.
    for (const char* name : {"A", "B", "C", "D"}) EXPECT_EQ(shared_connection_warning(mixed, name), std::nullopt) << name;
}

TEST(CombineTexts, StatusLine) {
    // When combining is off the count is ignored; with it on, one network warns and two or more
    // are ready.
    EXPECT_EQ(combine_status_line(false, 3), (CombineStatus{"Combining is off.", StatusTone::Secondary}));
    EXPECT_EQ(combine_status_line(true, 1),
              (CombineStatus{"Switch on at least two networks to combine them.", StatusTone::Warning}));
    EXPECT_EQ(combine_status_line(true, 2),
              (CombineStatus{"Ready: downloads will use 2 networks at once.", StatusTone::Success}));
    const std::vector<NetworkAdapter> listed{{"Ethernet", IpAddress::v4(10, 0, 0, 2)}, {"Wi-Fi", IpAddress::v4(10, 0, 1, 2)}};
    // Only selected names that are also among the listed adapters count, so "Unplugged" adds
    // nothing.
    EXPECT_EQ(count_selected_present(listed, {"Wi-Fi", "Unplugged"}), 1u);
    EXPECT_EQ(count_selected_present({}, {"Wi-Fi"}), 0u);
}

// The window drawn headless inside a main window of 1080 x 720, with synthetic clicks.
class CombineWindow : public ::testing::Test {
protected:
    CombineWindow() {
        view_.adapters = {{"Ethernet", IpAddress::v4(10, 0, 0, 2)}, {"Wi-Fi", IpAddress::v4(192, 168, 1, 4)}};
    }

    // Virtual so the step fixture can draw the full step while click and scroll_to_end stay the
    // same.
    virtual CombineWindowOutcome draw() {
        CombineWindowOutcome outcome;
        ui_.frame([&] { outcome = show_combine_window(palette_, settings_, view_, bounds_); });
        return outcome;
    }

    // Settles the layout, then presses and releases on the point that `where` picks.
    CombineWindowOutcome click(const std::function<ScreenRect(const CombineWindowOutcome&)>& where) {
        CombineWindowOutcome outcome = draw();
        outcome = draw();
        const ScreenRect target = where(outcome);
        ui_.move_mouse((target.min + target.max) * 0.5f);
        // An extra frame with the mouse already in place lets the widget be hovered before the
        // button goes down.
        draw();
        ui_.set_mouse_down(true);
        CombineWindowOutcome pressed = draw();
        ui_.set_mouse_down(false);
        CombineWindowOutcome released = draw();
        // A widget may report on the press frame or on the release frame, so both outcomes are
        // merged, with the press frame's switches placed first.
        released.changes.switches.insert(released.changes.switches.begin(), pressed.changes.switches.begin(),
                                         pressed.changes.switches.end());
        if (!released.changes.combining) released.changes.combining = pressed.changes.combining;
        released.test_requested = released.test_requested || pressed.test_requested;
        released.close_requested = released.close_requested || pressed.close_requested;
        return released;
    }

    // Scrolls the guide down until its last button is in view.
    void scroll_to_end() {
        CombineWindowOutcome outcome = draw();
        ui_.move_mouse((outcome.layout.window.min + outcome.layout.window.max) * 0.5f);
        // Stops once the done button's bottom is within 4 px of the window's bottom, and gives up
        // after 40 wheel steps.
        for (int i = 0; i < 40 && outcome.layout.done_button.max.y > outcome.layout.window.max.y - 4.0f; ++i) {
            ui_.scroll_wheel(-5.0f);
            outcome = draw();
        }
    }

    HeadlessUi ui_{Vec2{1080.0f, 720.0f}};
    Palette palette_ = make_palette(false, DarkStyle::Graphite, AccentColor::Blue);
    Settings settings_;
    CombineWindowView view_;
    ScreenRect bounds_{{0.0f, 0.0f}, {1080.0f, 720.0f}};
};

TEST_F(CombineWindow, TheCombiningSwitchWorksAndTheCopyStaysAsItWas) {
    // The click reports combining as on, but settings_ is untouched, because the window only
    // reports and the caller applies.
    const auto outcome = click([](const CombineWindowOutcome& o) { return o.layout.combining_switch; });
    EXPECT_EQ(outcome.changes.combining, true);
    EXPECT_FALSE(settings_.bond_networks);
    EXPECT_EQ(outcome.layout.adapter_switches.size(), 2u);
}

TEST_F(CombineWindow, AdapterSwitchesAreDeadWhileCombiningIsOff) {
    const auto outcome = click([](const CombineWindowOutcome& o) { return o.layout.adapter_switches.at(1); });
    EXPECT_FALSE(outcome.changes.any());
}

TEST_F(CombineWindow, AdapterSwitchesReportTheirNameWhileCombiningIsOn) {
    settings_.bond_networks = true;
    // "Wi-Fi" is selected twice here, so turning it off has to remove both copies.
    settings_.networks = {"Wi-Fi", "Wi-Fi"};
    auto outcome = click([](const CombineWindowOutcome& o) { return o.layout.adapter_switches.at(0); });
    EXPECT_EQ(outcome.changes.switches, (std::vector<std::pair<std::string, bool>>{{"Ethernet", true}}));
    outcome = click([](const CombineWindowOutcome& o) { return o.layout.adapter_switches.at(1); });
    EXPECT_EQ(outcome.changes.switches, (std::vector<std::pair<std::string, bool>>{{"Wi-Fi", false}}));
    // Only the second click's changes are applied, so Ethernet's earlier switch-on is not in
    // settings_ and the list ends up empty.
    apply_combine_changes(settings_, outcome.changes);
    EXPECT_TRUE(settings_.networks.empty());
}

TEST_F(CombineWindow, TestNetworksAsksForARunUnlessOneIsRunning) {
    scroll_to_end();
    EXPECT_TRUE(click([](const CombineWindowOutcome& o) { return o.layout.test_button; }).test_requested);
    view_.test_running = true;
    EXPECT_FALSE(click([](const CombineWindowOutcome& o) { return o.layout.test_button; }).test_requested);
}

TEST_F(CombineWindow, DoneAndTheCloseButtonBothAskToClose) {
    EXPECT_FALSE(draw().close_requested);
    const float font = ImGui::GetFontSize();
    const float title = ImGui::GetFrameHeight();
    EXPECT_TRUE(click([&](const CombineWindowOutcome& o) {
                    // The close button is taken to sit at the title bar's right end: half a font
                    // size plus 1 px in from the right edge, centred in the title's height. A rect
                    // of a single point is enough because click aims at the centre.
                    const Vec2 c{o.layout.window.max.x - font * 0.5f - 1.0f, o.layout.window.min.y + title * 0.5f};
                    return ScreenRect{c, c};
                }).close_requested);
    scroll_to_end();
    EXPECT_TRUE(click([](const CombineWindowOutcome& o) { return o.layout.done_button; }).close_requested);
}

TEST_F(CombineWindow, StaysInsideTheMainWindow) {
    const ScreenRect wide = draw().layout.window;
    // With room to spare, the window is drawn 600 px wide.
    EXPECT_FLOAT_EQ(wide.max.x - wide.min.x, 600.0f);
    EXPECT_TRUE(bounds_.contains(wide));

    // The main window shrinks below the window's size and moves.
    bounds_ = {{100.0f, 50.0f}, {600.0f, 500.0f}};
    // One frame lets the window respond to the new bounds; the second frame is the one measured.
    draw();
    const ScreenRect small = draw().layout.window;
    EXPECT_TRUE(bounds_.contains(small)) << small.min.x << "," << small.min.y << " " << small.max.x << "," << small.max.y;
}

TEST_F(CombineWindow, NoAdaptersStillDrawsTheCombiningRow) {
    view_.adapters.clear();
    const auto outcome = click([](const CombineWindowOutcome& o) { return o.layout.combining_switch; });
    EXPECT_TRUE(outcome.layout.adapter_switches.empty());
    EXPECT_EQ(outcome.changes.combining, true);
}

// The main window's whole step: the adapters it lists, the engine's settings, a test run.
class CombineWindowStep : public CombineWindow {
protected:
    // The local server answers /generate_204 with 204; only that path is given a route here. The
    // lister counts its calls and returns only loopback, and the test run uses the same lister, so
    // its single result is for "lo".
    CombineWindowStep() {
        server_.route("/generate_204", test::RouteConfig{.status = 204});
        sources_.list_adapters = [this] {
            ++listings_;
            return std::vector<NetworkAdapter>{{"lo", IpAddress::v4(127, 0, 0, 1)}};
        };
        sources_.tests.list_adapters = sources_.list_adapters;
        sources_.tests.endpoints = AdapterTestEndpoints{server_.url("/generate_204"), server_.url("/ip"), server_.url("/down")};
    }

    // The fields are the step's state between frames: the step fills adapters_ and listed_at_,
    // sets and clears running_, clears open_ on close, and places results in slot_.
    CombineWindowOutcome draw() override {
        CombineWindowOutcome outcome;
        ui_.frame([&] {
            outcome = show_combine_window_step(CombineWindowFields{adapters_, listed_at_, open_, running_, slot_},
                                               harness_.engine, *harness_.runtime, palette_, bounds_, now_, sources_);
        });
        return outcome;
    }

    Settings engine_settings() {
        std::lock_guard lock(harness_.engine->state_mutex);
        return harness_.engine->state.settings;
    }

    test::HttpTestServer server_;
    test::EngineHarness harness_{test::EngineHarness::without_scheduler()};
    CombineWindowSources sources_;
    int listings_ = 0;
    std::vector<NetworkAdapter> adapters_;
    std::optional<Clock::time_point> listed_at_;
    bool open_ = true;
    bool running_ = false;
    std::shared_ptr<NetworkTestSlot> slot_ = std::make_shared<NetworkTestSlot>();
    // Time is driven by the test rather than a real clock, so listing intervals can be hit to the
    // millisecond.
    Clock::time_point now_{std::chrono::hours(1)};
};

TEST_F(CombineWindowStep, ListsTheAdaptersAtMostEveryThreeSeconds) {
    draw();
    EXPECT_EQ(listings_, 1);
    EXPECT_EQ(adapters_.size(), 1u);
    // Exactly 3 s later there is no new listing; only after 1 ms more does it list again, so the
    // gap must be strictly longer than 3 s.
    now_ += std::chrono::seconds(3);
    draw();
    EXPECT_EQ(listings_, 1);
    now_ += std::chrono::milliseconds(1);
    draw();
    EXPECT_EQ(listings_, 2);
}

TEST_F(CombineWindowStep, SwitchesReachTheEngineAndATestRunComesBack) {
    click([](const CombineWindowOutcome& o) { return o.layout.combining_switch; });
    EXPECT_TRUE(engine_settings().bond_networks);
    // The adapter switch works only because the earlier click already turned combining on in the
    // engine.
    click([](const CombineWindowOutcome& o) { return o.layout.adapter_switches.at(0); });
    EXPECT_EQ(engine_settings().networks, std::vector<std::string>{"lo"});
    EXPECT_TRUE(harness_.dirty());

    scroll_to_end();
    click([](const CombineWindowOutcome& o) { return o.layout.test_button; });
    EXPECT_TRUE(running_);
    // The run finishes on another thread; each frame lets the step collect it and clear running_.
    ASSERT_TRUE(test::wait_until([&] {
        draw();
        return !running_;
    }));
    // Results are copied out of the shared slot rather than read in place.
    const auto results = slot_->copy();
    ASSERT_TRUE(results && results->size() == 1);
    EXPECT_EQ(results->at(0).adapter_name, "lo");
    EXPECT_TRUE(open_);
    click([](const CombineWindowOutcome& o) { return o.layout.done_button; });
    EXPECT_FALSE(open_);
}

}  // namespace
}  // namespace qvn
