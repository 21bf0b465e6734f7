#pragma once
// The test's side of the program's tray icon on a private session bus, as a desktop's tray host
// uses it: the tooltip, the menu's labels and clicks, a primary click on the icon.

#include <string>
#include <vector>

#include "platform/dbus/bus_handles.hpp"

namespace qvn::test {

class TrayHost {
public:
    explicit TrayHost(const std::string& address);

    std::string tooltip(const std::string& item);
    std::vector<std::string> menu_labels(const std::string& item);
    bool click(const std::string& item, int id);
    // A primary click on the icon.
    bool activate(const std::string& item);

    // A call to the watcher (when there is one) and then to the item: the bus delivers in order,
    // so once both have answered, the item has handled every message the watcher or the bus sent
    // it before.
    bool settle(const std::string& item);
    // Whether some program owns the watcher's name now.
    bool watcher_present();

private:
    bool ping(const std::string& destination, const char* path);
    BusPtr bus_;
};

inline constexpr int kPauseOrResumeItem = 2;
inline constexpr int kQuitItem = 3;

}  // namespace qvn::test
