// The end of the user's session as the program meets it: a termination signal, followed soon by
// SIGKILL from the session manager. Whatever the window shows, the program saves, removes its
// ipc.port and exits with code 0 at once.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <memory>
#include <string>

#include "desktop_session.hpp"
#include "support/http_test_server.hpp"
#include "support/wait_until.hpp"
#include "support/x_windows.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::kPatience;
using test::kSessionPoll;
using test::wait_until;
using test::WindowMapState;

constexpr const char* kTitle = "Quorvane";
// Far below the Download Complete popup's 10 s countdown and a session manager's patience, far
// above what a save and an exit take on a loaded machine.
constexpr std::chrono::seconds kEndLimit{5};

struct WindowModeCase {
    const char* name;
    bool background;
    // Brings the window into the mode; `url` serves a small file, `slow_url` one that takes minutes.
    std::function<void(test::Sandbox&, test::XWindows&, const std::string& url, const std::string& slow_url)> enter;
};
void PrintTo(const WindowModeCase& c, std::ostream* out) { *out << c.name; }

bool window_becomes(const test::XWindows& windows, WindowMapState state, const char* title = kTitle) {
    return wait_until([&] { return windows.map_state(title) == state; }, kPatience, kSessionPoll);
}

class SessionEnd : public test::DesktopSessionTest, public testing::WithParamInterface<WindowModeCase> {};

TEST_P(SessionEnd, ATerminationSignalSavesRemovesThePortFileAndExitsAtOnce) {
    test::XWindows windows(display_.name());
    ASSERT_TRUE(windows.connected());
    test::HttpTestServer server;
    test::RouteConfig small;
    small.size = 1000;
    server.route("/small.bin", small);
    test::RouteConfig slow;
    slow.size = 50'000'000;
    slow.throttle = {.bytes_per_second = 100'000};
    server.route("/slow.bin", slow);

    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        test::Sandbox sandbox;
        join_session(sandbox);
        auto instance = sandbox.start_instance(GetParam().background ? std::vector<std::string>{"--background"}
                                                                     : std::vector<std::string>{});
        if (GetParam().background) {
            // Started in the tray, it has no window until it shows one: the instance's answer
            // says it is up.
            ASSERT_TRUE(wait_until([&] { return sandbox.ask({{"type", "ping"}}).value_or(json()).value("ok", false); },
                                   kPatience, kSessionPoll));
            ASSERT_EQ(windows.map_state(kTitle), WindowMapState::Missing);
        } else {
            ASSERT_TRUE(window_becomes(windows, WindowMapState::Shown));
        }
        GetParam().enter(sandbox, windows, server.url("/small.bin"), server.url("/slow.bin"));
        std::filesystem::remove(sandbox.data() / "state.json");  // only the final save brings it back

        instance->send_signal(signal);
        EXPECT_EQ(instance->wait_for_exit(kEndLimit), 0);
        EXPECT_TRUE(sandbox.saved_state().is_object());
        EXPECT_FALSE(std::filesystem::exists(sandbox.port_file()));
    }
}

const WindowModeCase kWindowModes[] = {
    {"Hidden", true, [](test::Sandbox&, test::XWindows&, const std::string&, const std::string&) {}},
    {"MainWindow", false, [](test::Sandbox&, test::XWindows&, const std::string&, const std::string&) {}},
    {"DownloadPopup", true,
     [](test::Sandbox& sandbox, test::XWindows& windows, const std::string& url, const std::string&) {
         // A link from the browser with quick popups on, as they are at first.
         ASSERT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"from", "browser"}}), json({{"ok", true}}));
         ASSERT_TRUE(window_becomes(windows, WindowMapState::Shown, "Download"));
     }},
    {"DownloadCompletePopup", true,
     [](test::Sandbox& sandbox, test::XWindows& windows, const std::string& url, const std::string&) {
         ASSERT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));
         ASSERT_TRUE(window_becomes(windows, WindowMapState::Shown, "Download complete"));
     }},
    {"QuitConfirmation", false,
     [](test::Sandbox& sandbox, test::XWindows& windows, const std::string&, const std::string& slow_url) {
         // Closing without a tray while a download runs asks first.
         ASSERT_EQ(sandbox.ask({{"type", "add"}, {"url", slow_url}, {"silent", true}}), json({{"ok", true}}));
         ASSERT_TRUE(wait_until([&] { return test::saved_status(sandbox, slow_url) == "Downloading"; }, kPatience,
                                kSessionPoll));
         ASSERT_TRUE(windows.request_close(kTitle));
         ASSERT_EQ(sandbox.ask({{"type", "ping"}}).value_or(json()).value("ok", false), true);
         ASSERT_EQ(windows.map_state(kTitle), WindowMapState::Shown);
     }},
};

INSTANTIATE_TEST_SUITE_P(WindowModes, SessionEnd, testing::ValuesIn(kWindowModes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvn
