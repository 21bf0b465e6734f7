#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "bus_test_client.hpp"
#include "platform/dbus/tray_icon.hpp"
#include "support/private_session_bus.hpp"
#include "support/status_notifier_watcher_stand_in.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using test::BusTestClient;
using test::PrivateSessionBus;
using test::StatusNotifierWatcherStandIn;
using test::wait_until;

// Object paths and interfaces where the item and its menu are served; the client addresses its
// calls with them.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// Activations and chosen items are only read through accessors that take the same mutex the
// callbacks take, and presence changes are atomic.
struct RecordedEvents {
    std::mutex mutex;
    int activations = 0;
    std::vector<std::size_t> chosen;
    std::atomic<int> presence_changes{0};

    // The three callbacks are, in order, activation, menu choice with its index, and presence
    // change; the index is the entry's position in menu_labels (item id 3 gives index 2).
    TrayIconEvents events() {
        return {[this] {
                    std::lock_guard lock(mutex);
                    ++activations;
                },
                [this](std::size_t index) {
                    std::lock_guard lock(mutex);
                    chosen.push_back(index);
                },
                [this] { ++presence_changes; }};
    }
    int activation_count() {
        std::lock_guard lock(mutex);
        return activations;
    }
    std::vector<std::size_t> chosen_items() {
        std::lock_guard lock(mutex);
        return chosen;
    }
};

// The icon is a 2 by 1 pixmap of 8 bytes, four per pixel; the three labels are expected in the
// layout with ids 1, 2 and 3.
TrayIconSpec sample_spec() {
    TrayIconSpec spec;
    spec.id = "Sample";
    spec.title = "Sample";
    spec.tooltip = "Sample tip";
    spec.icon.push_back({2, 1, {255, 1, 2, 3, 0, 0, 0, 0}});
    spec.menu_labels = {"First", "Second", "Third"};
    return spec;
}

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start"; }

    // Records a failure and returns nullptr when start fails, so callers ASSERT on the result.
    std::unique_ptr<TrayIcon> start_icon() {
        auto icon = TrayIcon::start(sample_spec(), events_.events(), {bus_.address(), "test-tray"});
        EXPECT_TRUE(icon) << (icon ? "" : icon.error());
        return icon ? std::move(*icon) : nullptr;
    }

    // ToolTip is a struct of icon name, pixmaps, title and description; only the title is
    // returned, and a failed read returns a marker that no expected value matches.
    std::string tooltip_title(BusTestClient& client, const std::string& name) {
        BusError error;
        sd_bus_message* raw = nullptr;
        if (sd_bus_get_property(client.bus(), name.c_str(), kItemPath, kItemInterface, "ToolTip", error.get(), &raw,
                                "(sa(iiay)ss)") < 0) {
            return "<no tooltip>";
        }
        BusMessagePtr reply(raw);
        const char* icon_name = nullptr;
        const char* title = nullptr;
        const char* description = nullptr;
        // Steps into the struct and reads past the icon name and the pixmap array to reach the two
        // strings.
        sd_bus_message_enter_container(raw, 'r', "sa(iiay)ss");
        sd_bus_message_read(raw, "s", &icon_name);
        sd_bus_message_skip(raw, "a(iiay)");
        sd_bus_message_read(raw, "ss", &title, &description);
        return title;
    }

    PrivateSessionBus bus_;
    RecordedEvents events_;
};

// The watcher starts without a host, so the item registers but is not present; turning the host's
// registration on and off moves present() both ways.
TEST_F(TrayIconTest, RegistersWithTheWatcherAndIsPresentOnlyWhileAHostShowsIt) {
    StatusNotifierWatcherStandIn watcher(bus_.address(), false);
    ASSERT_TRUE(watcher.started());
    auto icon = start_icon();
    ASSERT_TRUE(icon);
    ASSERT_TRUE(wait_until([&] { return watcher.registered_items().size() == 1; }));
    EXPECT_EQ(watcher.registered_items()[0], icon->bus_name());
    // The bus name is the item interface followed by a dash and a suffix.
    EXPECT_TRUE(icon->bus_name().starts_with("org.kde.StatusNotifierItem-"));
    EXPECT_FALSE(icon->present());  // no host shows items yet

    watcher.set_host_registered(true);
    EXPECT_TRUE(wait_until([&] { return icon->present(); }));
    watcher.set_host_registered(false);
    EXPECT_TRUE(wait_until([&] { return !icon->present(); }));
}

// The icon starts before any watcher exists. The first watcher takes its registration, and its end
// at the closing brace makes the icon absent. A second watcher then gets exactly one registration
// again, so there are at least three presence changes: present, absent, present.
TEST_F(TrayIconTest, RegistersAgainWhenTheWatcherComesBack) {
    auto icon = start_icon();
    ASSERT_TRUE(icon);
    {
        // Started with a host already registered, so registration alone makes the icon present.
        StatusNotifierWatcherStandIn watcher(bus_.address(), true);
        ASSERT_TRUE(watcher.started());
        ASSERT_TRUE(wait_until([&] { return icon->present(); }));
        EXPECT_EQ(watcher.registered_items().size(), 1u);
    }
    EXPECT_TRUE(wait_until([&] { return !icon->present(); }));

    StatusNotifierWatcherStandIn second(bus_.address(), true);
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(wait_until([&] { return icon->present(); }));
    EXPECT_EQ(second.registered_items(), std::vector<std::string>{icon->bus_name()});
    EXPECT_GE(events_.presence_changes.load(), 3);
}

TEST_F(TrayIconTest, ItemPropertiesDescribeTheIcon) {
    auto icon = start_icon();
    ASSERT_TRUE(icon);
    BusTestClient client(bus_.address());
    ASSERT_TRUE(client.connected());
    const std::string name = icon->bus_name();
    EXPECT_EQ(client.string_property(name, kItemPath, kItemInterface, "Id"), "Sample");
    EXPECT_EQ(client.string_property(name, kItemPath, kItemInterface, "Title"), "Sample");
    EXPECT_EQ(client.string_property(name, kItemPath, kItemInterface, "Status"), "Active");
    EXPECT_EQ(client.string_property(name, kItemPath, kItemInterface, "Category"), "ApplicationStatus");
    EXPECT_EQ(tooltip_title(client, name), "Sample tip");

    BusError error;
    sd_bus_message* raw = nullptr;
    // IconPixmap is an array of (width, height, bytes); the first byte 255 and the fourth 3 match
    // sample_spec, so the bytes are sent in the order given.
    ASSERT_GE(sd_bus_get_property(client.bus(), name.c_str(), kItemPath, kItemInterface, "IconPixmap", error.get(),
                                  &raw, "a(iiay)"),
              0);
    BusMessagePtr pixmaps(raw);
    int width = 0;
    int height = 0;
    const void* bytes = nullptr;
    std::size_t size = 0;
    ASSERT_GE(sd_bus_message_enter_container(raw, 'a', "(iiay)"), 0);
    // enter_container returns 0 at the end of an array, so requiring more than 0 proves the array
    // has an entry.
    ASSERT_GT(sd_bus_message_enter_container(raw, 'r', "iiay"), 0);
    ASSERT_GE(sd_bus_message_read(raw, "ii", &width, &height), 0);
    ASSERT_GE(sd_bus_message_read_array(raw, 'y', &bytes, &size), 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    ASSERT_EQ(size, 8u);
    EXPECT_EQ(static_cast<const std::uint8_t*>(bytes)[0], 255);
    EXPECT_EQ(static_cast<const std::uint8_t*>(bytes)[3], 3);
}

// Setting the same tooltip twice must announce NewToolTip only once.
TEST_F(TrayIconTest, TooltipChangesAreReadAndAnnounced) {
    auto icon = start_icon();
    ASSERT_TRUE(icon);
    BusTestClient client(bus_.address());
    std::atomic<int> announced{0};
    // Counts NewToolTip signals from the icon's name through the userdata pointer to announced.
    ASSERT_GE(sd_bus_match_signal(client.bus(), nullptr, icon->bus_name().c_str(), kItemPath, kItemInterface,
                                  "NewToolTip",
                                  [](sd_bus_message*, void* count, sd_bus_error*) {
                                      ++*static_cast<std::atomic<int>*>(count);
                                      return 0;
                                  },
                                  &announced),
              0);
    icon->set_tooltip("Changed tip");
    icon->set_tooltip("Changed tip");  // the same text again is no change
    EXPECT_EQ(tooltip_title(client, icon->bus_name()), "Changed tip");
    ASSERT_TRUE(wait_until([&] {
        // No loop drives the client's connection, so sd_bus_process is called until it returns 0
        // to deliver pending signals.
        while (sd_bus_process(client.bus(), nullptr) > 0) {
        }
        return announced.load() >= 1;
    }));
    // Exactly one announcement, although set_tooltip ran twice.
    EXPECT_EQ(announced.load(), 1);
}

// Only Activate counts; SecondaryActivate and ContextMenu succeed as calls yet record nothing.
TEST_F(TrayIconTest, PrimaryClickActivatesAndOtherClicksDoNothing) {
    auto icon = start_icon();
    ASSERT_TRUE(icon);
    BusTestClient client(bus_.address());
    EXPECT_TRUE(client.call(icon->bus_name(), kItemPath, kItemInterface, "SecondaryActivate", "ii", 1, 1));
    EXPECT_TRUE(client.call(icon->bus_name(), kItemPath, kItemInterface, "ContextMenu", "ii", 1, 1));
    EXPECT_EQ(events_.activation_count(), 0);
    EXPECT_TRUE(client.call(icon->bus_name(), kItemPath, kItemInterface, "Activate", "ii", 10, 20));
    EXPECT_EQ(events_.activation_count(), 1);
}

TEST_F(TrayIconTest, MenuLayoutHoldsTheItemsInOrder) {
    auto icon = start_icon();
    ASSERT_TRUE(icon);
    BusTestClient client(bus_.address());
    // Arguments: parent id 0, depth -1, and an empty property-name array (its length is the
    // trailing 0).
    auto reply = client.call(icon->bus_name(), kMenuPath, kMenuInterface, "GetLayout", "iias", 0, -1, 0);
    ASSERT_TRUE(reply) << client.last_error();
    sd_bus_message* m = reply->get();
    // The reply is a revision followed by the root (id, properties, children), and each child is a
    // variant wrapping the same struct.
    std::uint32_t revision = 0;
    int root = -1;
    ASSERT_GE(sd_bus_message_read(m, "u", &revision), 0);
    ASSERT_GE(sd_bus_message_enter_container(m, 'r', "ia{sv}av"), 0);
    ASSERT_GE(sd_bus_message_read(m, "i", &root), 0);
    EXPECT_EQ(root, 0);
    ASSERT_GE(sd_bus_message_skip(m, "a{sv}"), 0);
    ASSERT_GE(sd_bus_message_enter_container(m, 'a', "v"), 0);
    std::vector<std::pair<int, std::string>> items;
    // The loop ends when enter_container returns 0 at the end of the children array.
    while (sd_bus_message_enter_container(m, 'v', "(ia{sv}av)") > 0) {
        int id = 0;
        std::string label;
        sd_bus_message_enter_container(m, 'r', "ia{sv}av");
        sd_bus_message_read(m, "i", &id);
        sd_bus_message_enter_container(m, 'a', "{sv}");
        // Walks the properties dict and keeps only "label"; other values are skipped so reading
        // stays aligned.
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            if (std::string(key) == "label") {
                const char* text = nullptr;
                sd_bus_message_read(m, "v", "s", &text);
                label = text;
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        // Leaves the dict, skips the child's own children, then leaves its struct and its variant,
        // in that order.
        sd_bus_message_exit_container(m);
        sd_bus_message_skip(m, "av");
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
        items.emplace_back(id, label);
    }
    const std::vector<std::pair<int, std::string>> expected{{1, "First"}, {2, "Second"}, {3, "Third"}};
    EXPECT_EQ(items, expected);
}

// Only "clicked" on a known item chooses it, with index id minus 1: id 3 gives 2, and in the group
// id 1 gives 0 while id 7 is dropped. "hovered" on 3 and "clicked" on the root id 0 are accepted
// but choose nothing, and an unknown id 9 fails the single Event call. The variant's type does not
// matter, since an int 0 still chooses.
TEST_F(TrayIconTest, OnlyClickEventsOnKnownItemsChooseThem) {
    auto icon = start_icon();
    ASSERT_TRUE(icon);
    BusTestClient client(bus_.address());
    const std::string name = icon->bus_name();
    const std::uint32_t time = 0;
    EXPECT_TRUE(client.call(name, kMenuPath, kMenuInterface, "Event", "isvu", 3, "hovered", "s", "", time));
    EXPECT_TRUE(client.call(name, kMenuPath, kMenuInterface, "Event", "isvu", 0, "clicked", "s", "", time));
    EXPECT_FALSE(client.call(name, kMenuPath, kMenuInterface, "Event", "isvu", 9, "clicked", "s", "", time));
    EXPECT_TRUE(client.call(name, kMenuPath, kMenuInterface, "Event", "isvu", 3, "clicked", "i", 0, time));
    EXPECT_TRUE(client.call(name, kMenuPath, kMenuInterface, "EventGroup", "a(isvu)", 2, 1, "clicked", "s", "", time,
                            7, "clicked", "s", "", time));
    EXPECT_EQ(events_.chosen_items(), (std::vector<std::size_t>{2, 0}));
}

// With nothing behind the address, start fails, and empty events are accepted for that case.
TEST(TrayIconWithoutBusTest, StartFailsWithoutASessionBus) {
    auto icon = TrayIcon::start(sample_spec(), {}, {"unix:path=/nonexistent/qvn-bus", "test-tray"});
    EXPECT_FALSE(icon);
}

}  // namespace
}  // namespace qvn
