#pragma once
// The state behind a TrayIcon, shared by its item object, its menu object and its registration
// with the watcher. Everything but the tooltip and the presence flag is touched only on the
// tray's thread (or before it starts).

#include <systemd/sd-bus.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/dbus/tray_icon.hpp"

namespace qvn {

inline constexpr const char* kItemPath = "/StatusNotifierItem";
inline constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
inline constexpr const char* kMenuPath = "/MenuBar";
inline constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
inline constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

struct TrayIcon::Item {
    TrayIconSpec spec;  // fixed once started, except the tooltip below
    TrayIconEvents events;
    std::string bus_name;

    mutable std::mutex tooltip_mutex;
    std::string tooltip;

    std::atomic<bool> present{false};
    bool registered = false;       // the current watcher took the registration
    bool host_registered = false;  // and says a host shows items

    std::string current_tooltip() const {
        std::lock_guard lock(tooltip_mutex);
        return tooltip;
    }
};

// The object tables of the item and of its menu, added to `bus` with `item` as their data.
int add_status_notifier_item_object(sd_bus* bus, TrayIcon::Item& item);
int add_dbus_menu_object(sd_bus* bus, TrayIcon::Item& item);

// Registration with the watcher: matches on the watcher's coming and going and on its hosts,
// then the first registration attempt.
int watch_for_status_notifier_watcher(sd_bus* bus, TrayIcon::Item& item);
void register_with_watcher(sd_bus* bus, TrayIcon::Item& item);

}  // namespace qvn
