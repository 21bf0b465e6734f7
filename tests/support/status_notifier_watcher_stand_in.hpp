#pragma once
// A small org.kde.StatusNotifierWatcher for tests: it takes item registrations and says whether a
// host is there, as a desktop's tray would. It serves on a bus thread of its own and leaves the
// bus (its name vanishes) when destroyed.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dbus/bus_loop.hpp"

namespace qvn::test {

class StatusNotifierWatcherStandIn {
public:
    // Empty `address`: the stand-in does not start (started() is false).
    StatusNotifierWatcherStandIn(const std::string& address, bool host_registered);
    ~StatusNotifierWatcherStandIn();

    bool started() const { return loop_ != nullptr; }
    // The bus names of the items registered so far, in order.
    std::vector<std::string> registered_items() const;
    // How often an item asked whether a host is there.
    int host_reads() const;
    // A host appears or goes; the watcher's signal tells the items.
    void set_host_registered(bool registered);

    struct State {
        mutable std::mutex mutex;
        std::vector<std::string> items;
        bool host_registered = false;
        int host_reads = 0;
    };

private:
    std::unique_ptr<State> state_;
    std::unique_ptr<BusLoop> loop_;
};

}  // namespace qvn::test
