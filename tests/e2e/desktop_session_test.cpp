// The program in a desktop session of the test's own: a virtual display for the clipboard and a
// private session bus with a tray (a StatusNotifierWatcher stand-in).
#include <gtest/gtest.h>

#include <string>

#include "platform/dbus/bus_handles.hpp"
#include "sandbox.hpp"
#include "support/http_test_server.hpp"
#include "support/private_session_bus.hpp"
#include "support/status_notifier_watcher_stand_in.hpp"
#include "support/virtual_display.hpp"
#include "support/wait_until.hpp"
#include "support/x_clipboard.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::Sandbox;
using test::wait_until;

constexpr std::chrono::milliseconds kPoll{50};

std::vector<std::string> saved_urls(const Sandbox& sandbox) {
    std::vector<std::string> urls;
    const json state = sandbox.saved_state();
    if (!state.is_object() || !state["downloads"].is_array()) return urls;
    for (const json& download : state["downloads"]) urls.push_back(download.value("url", ""));
    return urls;
}

std::string saved_status(const Sandbox& sandbox, const std::string& url) {
    const json state = sandbox.saved_state();
    if (!state.is_object() || !state["downloads"].is_array()) return "";
    for (const json& download : state["downloads"]) {
        if (download.value("url", "") == url) return download.value("status", "");
    }
    return "";
}

class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
        ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
        // The real program with its window, in this session.
        sandbox_.set_environment("QVN_TEST_WINDOWLESS", "0");
        sandbox_.set_environment("DISPLAY", display_.name());
        sandbox_.set_environment("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        sandbox_.set_environment("LIBGL_ALWAYS_SOFTWARE", "1");
        sandbox_.set_environment("LP_NUM_THREADS", "0");
    }

    test::VirtualDisplay display_;
    test::PrivateSessionBus bus_;
    Sandbox sandbox_;
};

// As a user would: copy texts one after the other; the program reads each before the next comes.
TEST_F(DesktopSessionTest, CopiedDownloadLinksAreAddedAsCopied) {
    test::OneReadClipboard lying_there(display_.name(), "http://127.0.0.1:9/lying-there.zip");
    auto instance = sandbox_.start_instance();
    ASSERT_TRUE(lying_there.wait_until_read());
    const std::vector<std::string> copies = {
        "http://127.0.0.1:9/second.zip",
        "http://127.0.0.1:9/news/article",
        "http://127.0.0.1:9/a.zip\nhttp://127.0.0.1:9/b.zip",
        std::string(5000, 'x'),
        "HTTPS://127.0.0.1:9/FILE.ZIP",
    };
    for (const std::string& text : copies) {
        test::OneReadClipboard copy(display_.name(), text);
        ASSERT_TRUE(copy.wait_until_read()) << text.substr(0, 40);
    }
    ASSERT_TRUE(wait_until([&] { return saved_urls(sandbox_).size() >= 2; }, test::kPatience, kPoll));
    EXPECT_EQ(saved_urls(sandbox_), (std::vector<std::string>{"http://127.0.0.1:9/second.zip",
                                                              "HTTPS://127.0.0.1:9/FILE.ZIP"}));
}

TEST_F(DesktopSessionTest, AClipboardOwnerThatNeverAnswersDoesNotStopTheProgram) {
    test::SilentClipboardOwner owner(display_.name());
    ASSERT_TRUE(owner.owns());
    auto instance = sandbox_.start_instance();
    EXPECT_EQ(sandbox_.ask({{"type", "ping"}}).value_or(json()).value("ok", false), true);
    EXPECT_EQ(sandbox_.ask({{"type", "quit"}}).value_or(json()).value("ok", false), true);
    EXPECT_EQ(instance->wait_for_exit(test::kPatience), 0);
}

class TrayHost {
public:
    explicit TrayHost(const std::string& address) {
        if (Result<BusPtr> bus = open_session_bus(address)) bus_ = std::move(*bus);
    }

    std::string tooltip(const std::string& item) {
        BusError error;
        sd_bus_message* raw = nullptr;
        if (sd_bus_get_property(bus_.get(), item.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                "ToolTip", error.get(), &raw, "(sa(iiay)ss)") < 0) {
            return "";
        }
        BusMessagePtr reply(raw);
        const char* title = nullptr;
        sd_bus_message_enter_container(raw, 'r', "sa(iiay)ss");
        sd_bus_message_skip(raw, "sa(iiay)");
        sd_bus_message_read(raw, "s", &title);
        return title != nullptr ? title : "";
    }

    std::vector<std::string> menu_labels(const std::string& item) {
        std::vector<std::string> labels;
        for (int id = 1; id <= 4; ++id) {
            BusError error;
            sd_bus_message* raw = nullptr;
            if (sd_bus_call_method(bus_.get(), item.c_str(), "/MenuBar", "com.canonical.dbusmenu", "GetProperty",
                                   error.get(), &raw, "is", id, "label") < 0) {
                break;
            }
            BusMessagePtr reply(raw);
            const char* label = nullptr;
            sd_bus_message_read(raw, "v", "s", &label);
            labels.emplace_back(label);
        }
        return labels;
    }

    bool click(const std::string& item, int id) {
        BusError error;
        return sd_bus_call_method(bus_.get(), item.c_str(), "/MenuBar", "com.canonical.dbusmenu", "Event",
                                  error.get(), nullptr, "isvu", id, "clicked", "s", "", 0u) >= 0;
    }

private:
    BusPtr bus_;
};

constexpr int kPauseOrResumeItem = 2;
constexpr int kQuitItem = 3;

std::string registered_item(const test::StatusNotifierWatcherStandIn& watcher) {
    std::string item;
    wait_until([&] {
        const auto items = watcher.registered_items();
        if (!items.empty()) item = items.front();
        return !item.empty();
    }, test::kPatience, kPoll);
    return item;
}

TEST_F(DesktopSessionTest, TheTrayMenuQuitsTheProgram) {
    test::StatusNotifierWatcherStandIn watcher(bus_.address(), true);
    ASSERT_TRUE(watcher.started());
    auto instance = sandbox_.start_instance();
    const std::string item = registered_item(watcher);
    ASSERT_FALSE(item.empty()) << "the program's tray icon never registered";
    TrayHost host(bus_.address());
    EXPECT_EQ(host.tooltip(item), "Quorvane");
    EXPECT_EQ(host.menu_labels(item),
              (std::vector<std::string>{"Show Quorvane", "Pause or resume all downloads", "Quit"}));
    ASSERT_TRUE(host.click(item, kQuitItem));
    EXPECT_EQ(instance->wait_for_exit(test::kPatience), 0);
}

TEST_F(DesktopSessionTest, TheTrayPausesAndResumesAllAndShowsTheRunningDownload) {
    test::HttpTestServer server;
    test::RouteConfig slow;
    slow.size = 50'000'000;
    slow.throttle = {.bytes_per_second = 200'000};
    server.route("/slow.bin", slow);
    const std::string url = server.url("/slow.bin");

    test::StatusNotifierWatcherStandIn watcher(bus_.address(), true);
    ASSERT_TRUE(watcher.started());
    auto instance = sandbox_.start_instance();
    const std::string item = registered_item(watcher);
    ASSERT_FALSE(item.empty());
    TrayHost host(bus_.address());
    ASSERT_EQ(sandbox_.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));

    EXPECT_TRUE(wait_until([&] { return host.tooltip(item).starts_with("Quorvane \u00b7 1 downloading \u00b7 "); },
                           test::kPatience, kPoll))
        << host.tooltip(item);

    ASSERT_TRUE(host.click(item, kPauseOrResumeItem));
    EXPECT_TRUE(wait_until([&] { return saved_status(sandbox_, url) == "Paused"; }, test::kPatience, kPoll));

    ASSERT_TRUE(host.click(item, kPauseOrResumeItem));
    EXPECT_TRUE(wait_until([&] { return saved_status(sandbox_, url) == "Downloading"; }, test::kPatience, kPoll));

    // Quit while the download runs: no question asked.
    ASSERT_TRUE(host.click(item, kQuitItem));
    EXPECT_EQ(instance->wait_for_exit(test::kPatience), 0);
}

}  // namespace
}  // namespace qvn
