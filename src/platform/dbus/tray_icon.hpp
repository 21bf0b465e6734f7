#pragma once
// A notification-area icon: a StatusNotifierItem with a com.canonical.dbusmenu menu, served on a
// bus thread of its own and registered with the desktop's StatusNotifierWatcher, again whenever a
// watcher (re)appears. It counts as present only while a watcher that took the registration also
// reports a host that shows items.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace qvn {

class BusLoop;

// One icon image: `width` x `height` pixels, rows from the top, each pixel A, R, G, B (straight
// alpha) in that byte order.
struct TrayPixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;
};

struct TrayIconSpec {
    std::string id;       // the application's name for the desktop
    std::string title;
    std::string tooltip;
    std::vector<TrayPixmap> icon;
    std::vector<std::string> menu_labels;  // the menu's items, in order
};

// Called on the tray's thread; they must not block.
struct TrayIconEvents {
    std::function<void()> activated;                    // a primary click on the icon
    std::function<void(std::size_t index)> menu_chosen;  // a click on the menu item of that index
    std::function<void()> presence_changed;
};

struct TrayIconOptions {
    std::optional<std::string> bus_address;  // none: the user's session bus
    std::string thread_name = "qvn-tray";
};

class TrayIcon {
public:
    // Fails when there is no session bus or the item cannot be published on it; a missing watcher
    // is no failure (the icon appears when one comes).
    static Result<std::unique_ptr<TrayIcon>> start(TrayIconSpec spec, TrayIconEvents events,
                                                   const TrayIconOptions& options = {});
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Thread-safe. Hosts are told only when the text changes.
    void set_tooltip(std::string text);
    // Thread-safe: whether a host shows the icon now.
    bool present() const;
    // The bus name the item is published under.
    const std::string& bus_name() const;

    struct Item;

private:
    TrayIcon() = default;
    std::unique_ptr<Item> item_;
    std::unique_ptr<BusLoop> loop_;
};

}  // namespace qvn
