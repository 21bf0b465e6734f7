#pragma once
// The machine's network interfaces as the kernel lists them: one entry per address.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/network/ip_address.hpp"

namespace qvn {

struct InterfaceAddress {
    std::string name;  // the kernel's interface name, e.g. "wlan0"
    IpAddress address;
    bool up = false;   // administratively up and carrying traffic (IFF_UP and IFF_RUNNING)
    bool wireless = false;
};

// Where the kernel describes each interface; tests point it at a folder of their own.
inline const std::filesystem::path kSysClassNet = "/sys/class/net";

// Every IPv4 and IPv6 address of every interface, in the kernel's order. Empty when the
// enumeration fails.
std::vector<InterfaceAddress> enumerate_interface_addresses(const std::filesystem::path& sysfs_root = kSysClassNet);

// Whether the kernel calls the interface a wireless one: it has a "wireless" folder or a
// "phy80211" link below its entry.
bool is_wireless_interface(const std::string& name, const std::filesystem::path& sysfs_root = kSysClassNet);

}  // namespace qvn
