// Keeping the item registered with the StatusNotifierWatcher and following whether a host shows it.

#include <string_view>

#include "platform/dbus/tray_item.hpp"

namespace qvn {

namespace {

// Every callback below was registered with the Item as its userdata, so this cast recovers it.
TrayIcon::Item& item_of(void* userdata) { return *static_cast<TrayIcon::Item*>(userdata); }

void update_presence(TrayIcon::Item& item) {
    // Presence needs both flags. exchange stores the new value and returns the old one, so
    // presence_changed fires only on a real change: with registered true, a host flag going from
    // false to true turns false into true and fires once, and repeating it fires nothing.
    const bool now = item.registered && item.host_registered;
    if (item.present.exchange(now) != now && item.events.presence_changed) item.events.presence_changed();
}

int on_host_answer(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    TrayIcon::Item& item = item_of(userdata);
    int host = 0;
    // A failed Get, or a reply that is not a variant holding a boolean, counts as no host. sd-bus
    // reads a 'b' into an int.
    if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "v", "b", &host) < 0) host = 0;
    item.host_registered = host != 0;
    update_presence(item);
    return 0;
}

// Reads the watcher's IsStatusNotifierHostRegistered property without waiting; the answer arrives
// in on_host_answer on the bus thread. A send that fails is ignored, and the flags keep their
// values.
void ask_for_host(sd_bus* bus, TrayIcon::Item& item) {
    (void)sd_bus_call_method_async(bus, nullptr, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                                   on_host_answer, &item, "ss", kWatcherName, "IsStatusNotifierHostRegistered");
}

// A refused registration also clears the host flag and updates presence at once. An accepted one
// only asks whether a host exists, and presence changes when that answer comes.
int on_registered(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    TrayIcon::Item& item = item_of(userdata);
    item.registered = !sd_bus_message_is_method_error(reply, nullptr);
    if (item.registered) {
        ask_for_host(sd_bus_message_get_bus(reply), item);
    } else {
        item.host_registered = false;
        update_presence(item);
    }
    return 0;
}

// A watcher came, went or was replaced: whatever it knew of the item is gone.
int on_watcher_owner_changed(sd_bus_message* signal, void* userdata, sd_bus_error*) {
    TrayIcon::Item& item = item_of(userdata);
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &old_owner, &new_owner) < 0) return 0;
    // The match already filters on arg0, but the name is checked again before any state is
    // cleared.
    if (std::string_view(name) != kWatcherName) return 0;
    item.registered = false;
    item.host_registered = false;
    update_presence(item);
    // An empty new owner means the watcher left and nothing more is done. Otherwise the new
    // watcher is asked to register the item afresh, and presence waits for its answers.
    if (new_owner != nullptr && *new_owner != '\0') register_with_watcher(sd_bus_message_get_bus(signal), item);
    return 0;
}

int on_host_registered(sd_bus_message*, void* userdata, sd_bus_error*) {
    TrayIcon::Item& item = item_of(userdata);
    // A host signal counts only once the current watcher has taken the registration; before that,
    // the answer to ask_for_host sets the flag.
    if (!item.registered) return 0;
    item.host_registered = true;
    update_presence(item);
    return 0;
}

// Other hosts may still be there: the watcher knows.
int on_host_unregistered(sd_bus_message* signal, void* userdata, sd_bus_error*) {
    TrayIcon::Item& item = item_of(userdata);
    // The flag is not cleared here; the watcher is asked again, so presence holds while any host
    // remains.
    if (item.registered) ask_for_host(sd_bus_message_get_bus(signal), item);
    return 0;
}

}  // namespace

// Adds three matches with no slot of their own, so they last as long as the bus. It stops at the
// first failure and returns its negative code, and the matches added before it stay in place.
int watch_for_status_notifier_watcher(sd_bus* bus, TrayIcon::Item& item) {
    int step = sd_bus_add_match(bus, nullptr,
                                "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                "arg0='org.kde.StatusNotifierWatcher'",
                                on_watcher_owner_changed, &item);
    if (step >= 0) {
        step = sd_bus_match_signal(bus, nullptr, kWatcherName, kWatcherPath, kWatcherName,
                                   "StatusNotifierHostRegistered", on_host_registered, &item);
    }
    if (step >= 0) {
        step = sd_bus_match_signal(bus, nullptr, kWatcherName, kWatcherPath, kWatcherName,
                                   "StatusNotifierHostUnregistered", on_host_unregistered, &item);
    }
    return step;
}

// Sends this item's bus name, and the watcher's reply goes to on_registered.
// on_watcher_owner_changed calls this again whenever a watcher gains an owner.
void register_with_watcher(sd_bus* bus, TrayIcon::Item& item) {
    (void)sd_bus_call_method_async(bus, nullptr, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                                   on_registered, &item, "s", item.bus_name.c_str());
}

}  // namespace qvn
