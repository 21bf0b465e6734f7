/*
 * Publishes a tray icon on the session bus. It claims a per-process item name, adds the item and
 * menu objects with one heap Item as userdata, starts watching for the watcher and registers. It
 * then hands the bus to a BusLoop. After start only the loop thread touches the bus, so
 * set_tooltip posts its signal there.
 */
#include "platform/dbus/tray_icon.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include <fmt/format.h>

#include "platform/dbus/bus_loop.hpp"
#include "platform/dbus/tray_item.hpp"
#include "platform/system_error.hpp"

namespace qvn {

namespace {

constexpr int kMaxItemsPerProcess = 64;

// The item's well-known name, "org.kde.StatusNotifierItem-<pid>-<n>" with the first free n.
Result<std::string> claim_item_name(sd_bus* bus) {
    // With pid 4242 the first try is ...-4242-1, then -2, up to 64.
    for (int n = 1; n <= kMaxItemsPerProcess; ++n) {
        std::string name = fmt::format("org.kde.StatusNotifierItem-{}-{}", ::getpid(), n);
        const int claimed = sd_bus_request_name(bus, name.c_str(), 0);
        if (claimed >= 0) return name;
        // EEXIST means the name is taken, so the next n is tried; any other error ends the search.
        if (claimed != -EEXIST) return fail("Cannot publish the tray icon: " + system_error_text(-claimed));
    }
    return fail("Cannot publish the tray icon: no free name");
}

}  // namespace

Result<std::unique_ptr<TrayIcon>> TrayIcon::start(TrayIconSpec spec, TrayIconEvents events,
                                                 const TrayIconOptions& options) {
    Result<BusPtr> bus = open_session_bus(options.bus_address);
    if (!bus) return fail(bus.error());
    std::unique_ptr<TrayIcon> icon(new TrayIcon());
    icon->item_ = std::make_unique<Item>();
    Item& item = *icon->item_;
    // Copied before spec is moved into the item, since the move leaves spec.tooltip unspecified.
    item.tooltip = spec.tooltip;
    item.spec = std::move(spec);
    item.events = std::move(events);

    Result<std::string> name = claim_item_name(bus->get());
    if (!name) return fail(name.error());
    item.bus_name = std::move(*name);
    int step = add_status_notifier_item_object(bus->get(), item);
    if (step >= 0) step = add_dbus_menu_object(bus->get(), item);
    if (step >= 0) step = watch_for_status_notifier_watcher(bus->get(), item);
    if (step < 0) return fail("Cannot publish the tray icon: " + system_error_text(-step));
    register_with_watcher(bus->get(), item);

    Result<std::unique_ptr<BusLoop>> loop = BusLoop::start(options.thread_name, std::move(*bus));
    if (!loop) return fail(loop.error());
    icon->loop_ = std::move(*loop);
    return icon;
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::set_tooltip(std::string text) {
    {
        std::lock_guard lock(item_->tooltip_mutex);
        // An unchanged text sends no signal and posts no work.
        if (item_->tooltip == text) return;
        item_->tooltip = std::move(text);
    }
    // The signal goes out on the loop thread, which alone touches the bus after start.
    loop_->post([](sd_bus* bus) { (void)sd_bus_emit_signal(bus, kItemPath, kItemInterface, "NewToolTip", ""); });
}

bool TrayIcon::present() const { return item_->present.load(); }

const std::string& TrayIcon::bus_name() const { return item_->bus_name; }

}  // namespace qvn
