#pragma once
// The network adapters that can carry downloads: up, with an ordinary IPv4 address, and not one of
// the virtual adapters of container or virtual-machine software; sorted by name, one per name.

#include <string>
#include <vector>

#include "platform/network/network_adapter.hpp"
#include "platform/network/network_interfaces.hpp"

namespace qvn {

// The filter, order and de-duplication over the kernel's list of addresses.
std::vector<NetworkAdapter> select_usable_adapters(const std::vector<InterfaceAddress>& candidates);

// The machine's usable adapters now; empty when the enumeration fails. Safe from any thread.
std::vector<NetworkAdapter> list_usable_adapters();

// The adapters' names, in order.
std::vector<std::string> adapter_names(const std::vector<NetworkAdapter>& adapters);

}  // namespace qvn
