#pragma once
// A small desktop portal for tests: org.freedesktop.portal.Desktop with the Settings interface's
// Read (the value wrapped in a second variant, as portals answer it) for the appearance
// color-scheme, and its SettingChanged signal. Leaves the bus when destroyed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dbus/bus_loop.hpp"

namespace qvn::test {

class PortalSettingsStandIn {
public:
    // `scheme`: 0 no preference, 1 dark, 2 light. Empty `address`: not started.
    PortalSettingsStandIn(const std::string& address, std::uint32_t scheme);
    ~PortalSettingsStandIn();
    bool started() const { return loop_ != nullptr; }
    // Changes the scheme and announces it with SettingChanged.
    void set_color_scheme(std::uint32_t scheme);

private:
    std::unique_ptr<std::atomic<std::uint32_t>> scheme_;
    std::unique_ptr<BusLoop> loop_;
};

}  // namespace qvn::test
