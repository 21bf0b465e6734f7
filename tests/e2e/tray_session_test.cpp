// The program's tray icon as a desktop's tray uses it, on a private session bus with a
// StatusNotifierWatcher stand-in, and what closing the window does with and without a tray.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop_session.hpp"
#include "support/http_test_server.hpp"
#include "support/status_notifier_watcher_stand_in.hpp"
#include "support/wait_until.hpp"
#include "support/x_windows.hpp"
#include "tray_host.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::kPatience;
using test::kSessionPoll;
using test::StatusNotifierWatcherStandIn;
using test::TrayHost;
using test::wait_until;
using test::WindowMapState;

// The main window's title, by which XWindows finds it.
constexpr const char* kTitle = "Quorvane";

// Waits up to kPatience for the watcher to list an item and takes the newest; when none came it
// returns an empty string, which every caller checks.
std::string registered_item(const StatusNotifierWatcherStandIn& watcher) {
    std::string item;
    wait_until([&] {
        const auto items = watcher.registered_items();
        if (!items.empty()) item = items.back();
        return !item.empty();
    }, kPatience, kSessionPoll);
    return item;
}

class TraySessionTest : public test::DesktopSessionTest {
protected:
    void SetUp() override {
        // The base class's SetUp comes first; without a window connection the test ends before any
        // program starts.
        DesktopSessionTest::SetUp();
        ASSERT_TRUE(windows_.connected());
    }

    // A tray that shows items; the program's icon is registered with it and knows a host is there.
    std::string start_tray_and_program(std::vector<std::string> arguments = {}) {
        // The watcher is started before the program so the icon has one to register with; true
        // asks for a watcher with a host, false, used in the last test, for one without.
        watcher_ = std::make_unique<StatusNotifierWatcherStandIn>(bus_.address(), true);
        EXPECT_TRUE(watcher_->started());
        instance_ = sandbox_.start_instance(std::move(arguments));
        const std::string item = registered_item(*watcher_);
        EXPECT_FALSE(item.empty()) << "the program's tray icon never registered";
        // A host read shows the program has asked whether a host is there; settle then makes sure
        // the item has handled everything sent to it before.
        EXPECT_TRUE(wait_until([&] { return watcher_->host_reads() > 0; }, kPatience, kSessionPoll));
        EXPECT_TRUE(host_.settle(item));
        return item;
    }

    bool window_becomes(WindowMapState state) {
        return wait_until([&] { return windows_.map_state(kTitle) == state; }, kPatience, kSessionPoll);
    }

    // Alive means the instance answered a ping with ok true.
    bool still_running() { return sandbox_.ask({{"type", "ping"}}).value_or(json()).value("ok", false); }

    test::XWindows windows_{display_.name()};
    TrayHost host_{bus_.address()};
    // Held by pointer so a test can end the tray by resetting it and start a new one.
    std::unique_ptr<StatusNotifierWatcherStandIn> watcher_;
    std::unique_ptr<test::ProgramProcess> instance_;
};

TEST_F(TraySessionTest, TheMenuHasItsThreeItemsAndQuitEndsTheProgram) {
    const std::string item = start_tray_and_program();
    EXPECT_EQ(host_.tooltip(item), "Quorvane");
    EXPECT_EQ(host_.menu_labels(item),
              (std::vector<std::string>{"Show Quorvane", "Pause or resume all downloads", "Quit"}));
    // Clicking Quit alone must end the instance with exit code 0.
    ASSERT_TRUE(host_.click(item, test::kQuitItem));
    EXPECT_EQ(instance_->wait_for_exit(kPatience), 0);
}

TEST_F(TraySessionTest, AClickOnTheIconShowsTheHiddenWindow) {
    const std::string item = start_tray_and_program({"--background"});
    // Started in the tray, the program makes its window only when it first shows it.
    ASSERT_EQ(windows_.map_state(kTitle), WindowMapState::Missing);
    ASSERT_TRUE(host_.activate(item));
    EXPECT_TRUE(window_becomes(WindowMapState::Shown));
}

TEST_F(TraySessionTest, ClosingHidesTheWindowUntilTheTrayGoesThenEndsTheProgram) {
    const std::string item = start_tray_and_program();
    ASSERT_TRUE(window_becomes(WindowMapState::Shown));
    ASSERT_TRUE(windows_.request_close(kTitle));
    ASSERT_TRUE(window_becomes(WindowMapState::Hidden));
    EXPECT_TRUE(still_running());

    // The tray goes away: the hidden window stays where it is (a second start or "show" still
    // brings it back), but from now on closing ends the program.
    watcher_.reset();
    // Dropping the watcher frees its bus name; waiting until no one owns it, then settling, makes
    // sure the item has seen the tray go before the window is checked.
    ASSERT_TRUE(wait_until([&] { return !host_.watcher_present(); }, kPatience, kSessionPoll));
    ASSERT_TRUE(host_.settle(item));
    EXPECT_EQ(windows_.map_state(kTitle), WindowMapState::Hidden);
    // With no tray, show over IPC still brings the hidden window back, and closing it now ends the
    // program.
    ASSERT_EQ(sandbox_.ask({{"type", "show"}}).value_or(json()).value("ok", false), true);
    ASSERT_TRUE(window_becomes(WindowMapState::Shown));
    ASSERT_TRUE(windows_.request_close(kTitle));
    EXPECT_EQ(instance_->wait_for_exit(kPatience), 0);
}

TEST_F(TraySessionTest, AReturningTrayGetsTheIconAgainAndClosingHidesOnceMore) {
    const std::string item = start_tray_and_program();
    watcher_.reset();
    ASSERT_TRUE(wait_until([&] { return !host_.watcher_present(); }, kPatience, kSessionPoll));
    // A new watcher on the same bus must get the same item registered again, after which closing
    // hides the window once more instead of ending the program.
    watcher_ = std::make_unique<StatusNotifierWatcherStandIn>(bus_.address(), true);
    EXPECT_EQ(registered_item(*watcher_), item);
    ASSERT_TRUE(wait_until([&] { return watcher_->host_reads() > 0; }, kPatience, kSessionPoll));
    ASSERT_TRUE(host_.settle(item));
    ASSERT_TRUE(window_becomes(WindowMapState::Shown));
    ASSERT_TRUE(windows_.request_close(kTitle));
    EXPECT_TRUE(window_becomes(WindowMapState::Hidden));
    EXPECT_TRUE(still_running());
}

// Without a tray that shows the icon, the window is never hidden where it cannot be got back.
TEST_F(TraySessionTest, WithoutATrayThatShowsItClosingEndsTheProgram) {
    for (const bool watcher_without_host : {false, true}) {
        SCOPED_TRACE(watcher_without_host ? "a watcher without a host" : "no watcher");
        // Each case uses a sandbox of its own rather than the fixture's, so it has its own
        // instance and data folder joined to the same session.
        test::Sandbox sandbox;
        join_session(sandbox);
        std::unique_ptr<StatusNotifierWatcherStandIn> watcher;
        // In the second case the watcher exists but reports no host; the icon still registers, yet
        // closing must still end the program.
        if (watcher_without_host) watcher = std::make_unique<StatusNotifierWatcherStandIn>(bus_.address(), false);
        auto instance = sandbox.start_instance();
        if (watcher) {
            const std::string item = registered_item(*watcher);
            ASSERT_FALSE(item.empty());
            ASSERT_TRUE(wait_until([&] { return watcher->host_reads() > 0; }, kPatience, kSessionPoll));
            ASSERT_TRUE(host_.settle(item));
        }
        ASSERT_TRUE(window_becomes(WindowMapState::Shown));
        ASSERT_TRUE(windows_.request_close(kTitle));
        EXPECT_EQ(instance->wait_for_exit(kPatience), 0);
    }
}

TEST_F(TraySessionTest, TheMenuPausesAndResumesAllAndQuitsWhileADownloadRuns) {
    test::HttpTestServer server;
    test::RouteConfig slow;
    slow.size = 50'000'000;
    // 50,000,000 bytes at 200,000 bytes a second take about 250 s, so the download is still
    // running when Quit is clicked.
    slow.throttle = {.bytes_per_second = 200'000};
    server.route("/slow.bin", slow);
    const std::string url = server.url("/slow.bin");

    const std::string item = start_tray_and_program();
    ASSERT_EQ(sandbox_.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));
    EXPECT_TRUE(wait_until([&] { return host_.tooltip(item).starts_with("Quorvane \u00b7 1 downloading \u00b7 "); },
                           kPatience, kSessionPoll))
        << host_.tooltip(item);

    // The same menu item toggles: the first click pauses all downloads, the second resumes them,
    // each confirmed by the status saved in state.json.
    ASSERT_TRUE(host_.click(item, test::kPauseOrResumeItem));
    EXPECT_TRUE(wait_until([&] { return test::saved_status(sandbox_, url) == "Paused"; }, kPatience, kSessionPoll));
    ASSERT_TRUE(host_.click(item, test::kPauseOrResumeItem));
    EXPECT_TRUE(wait_until([&] { return test::saved_status(sandbox_, url) == "Downloading"; }, kPatience, kSessionPoll));

    // Quit while the download runs: no question asked.
    ASSERT_TRUE(host_.click(item, test::kQuitItem));
    EXPECT_EQ(instance_->wait_for_exit(kPatience), 0);
}

}  // namespace
}  // namespace qvn
