#pragma once
// One network adapter that can carry downloads: its name (the kernel's interface name, which is
// also the key in the selection of networks to combine) and its IPv4 address.

#include <string>

#include "platform/network/ip_address.hpp"

namespace qvn {

struct NetworkAdapter {
    std::string name;
    IpAddress addr;
    bool wireless = false;  // the kernel calls it wireless; the name patterns are a further hint

    // The same adapter for the client cache: same name and same address.
    bool same_binding(const NetworkAdapter& other) const { return name == other.name && addr == other.addr; }
    friend bool operator==(const NetworkAdapter&, const NetworkAdapter&) = default;
};

}  // namespace qvn
