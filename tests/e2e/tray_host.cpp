/*
 * Acts as a desktop tray host toward the program's tray icon over the session bus at the given
 * address, through sd-bus calls on the one bus_ opened in the constructor. The tooltip comes from
 * the item's ToolTip property, the menu through the dbusmenu interface at /MenuBar, and settle and
 * watcher_present rely on Peer pings and the bus daemon's NameHasOwner. Each returned message is
 * handed to a BusMessagePtr owner.
 */
#include "tray_host.hpp"

#include "platform/result.hpp"

namespace qvn::test {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

}  // namespace

TrayHost::TrayHost(const std::string& address) {
    if (Result<BusPtr> bus = open_session_bus(address)) bus_ = std::move(*bus);
}

std::string TrayHost::tooltip(const std::string& item) {
    BusError error;
    sd_bus_message* raw = nullptr;
    // The tooltip struct holds an icon name, pixmaps, a title and a text; the title is reached by
    // entering the struct and skipping the first two fields.
    if (sd_bus_get_property(bus_.get(), item.c_str(), kItemPath, kItemInterface, "ToolTip", error.get(), &raw,
                            "(sa(iiay)ss)") < 0) {
        return "";
    }
    // Owning the reply here frees it on every return below.
    BusMessagePtr reply(raw);
    const char* title = nullptr;
    sd_bus_message_enter_container(raw, 'r', "sa(iiay)ss");
    sd_bus_message_skip(raw, "sa(iiay)");
    sd_bus_message_read(raw, "s", &title);
    return title != nullptr ? title : "";
}

std::vector<std::string> TrayHost::menu_labels(const std::string& item) {
    std::vector<std::string> labels;
    // Labels are read for ids 1 upward and the first call that fails ends the list, so at most
    // four labels come back.
    for (int id = 1; id <= 4; ++id) {
        BusError error;
        sd_bus_message* raw = nullptr;
        if (sd_bus_call_method(bus_.get(), item.c_str(), kMenuPath, kMenuInterface, "GetProperty", error.get(), &raw,
                               "is", id, "label") < 0) {
            break;
        }
        BusMessagePtr reply(raw);
        const char* label = nullptr;
        // GetProperty answers with a variant; "v" with "s" opens it and reads the string inside.
        sd_bus_message_read(raw, "v", "s", &label);
        labels.emplace_back(label);
    }
    return labels;
}

bool TrayHost::click(const std::string& item, int id) {
    BusError error;
    // Event takes the item id, the event name, a variant as data (here an empty string) and a
    // timestamp of 0.
    return sd_bus_call_method(bus_.get(), item.c_str(), kMenuPath, kMenuInterface, "Event", error.get(), nullptr,
                              "isvu", id, "clicked", "s", "", 0u) >= 0;
}

bool TrayHost::activate(const std::string& item) {
    BusError error;
    return sd_bus_call_method(bus_.get(), item.c_str(), kItemPath, kItemInterface, "Activate", error.get(), nullptr,
                              "ii", 0, 0) >= 0;
}

bool TrayHost::settle(const std::string& item) {
    // A watcher that is there but does not answer fails settle before the item is pinged; without
    // a watcher only the item is pinged.
    if (watcher_present() && !ping(kWatcherName, "/StatusNotifierWatcher")) return false;
    return ping(item, kItemPath);
}

bool TrayHost::ping(const std::string& destination, const char* path) {
    BusError error;
    return sd_bus_call_method(bus_.get(), destination.c_str(), path, "org.freedesktop.DBus.Peer", "Ping", error.get(),
                              nullptr, "") >= 0;
}

bool TrayHost::watcher_present() {
    BusError error;
    sd_bus_message* raw = nullptr;
    // A failed question to the bus daemon counts as no watcher.
    if (sd_bus_call_method(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", error.get(), &raw, "s", kWatcherName) < 0) {
        return false;
    }
    BusMessagePtr reply(raw);
    int owned = 0;
    return sd_bus_message_read(raw, "b", &owned) >= 0 && owned != 0;
}

}  // namespace qvn::test
