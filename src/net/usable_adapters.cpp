/*
 * Filters the kernel's interface addresses down to usable adapters. An adapter is kept when it is
 * up, has an IPv4 address outside loopback and link-local, and its name holds none of the listed
 * virtual-adapter parts. The kept ones are then sorted by name, with one entry per name.
 */
#include "net/usable_adapters.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace qvn {
namespace {

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

bool is_virtual_adapter_name(std::string_view name) {
    // Matching is by substring after ASCII lower-casing, so "Docker0" and "vEthernet (WSL)" both
    // match.
    static constexpr std::array<std::string_view, 10> kVirtualParts{
        "vethernet", "virtualbox", "vmware", "docker", "wsl", "hyper-v", "vboxnet", "virbr", "br-", "veth"};
    const std::string lowered = ascii_lower(name);
    return std::any_of(kVirtualParts.begin(), kVirtualParts.end(),
                       [&](std::string_view part) { return lowered.find(part) != std::string::npos; });
}

bool is_ordinary_ipv4(const IpAddress& address) {
    if (!address.is_v4()) return false;
    if (address.bytes[0] == 127) return false;                           // loopback
    return !(address.bytes[0] == 169 && address.bytes[1] == 254);        // link-local
}

}  // namespace

std::vector<NetworkAdapter> select_usable_adapters(const std::vector<InterfaceAddress>& candidates) {
    std::vector<NetworkAdapter> kept;
    for (const InterfaceAddress& candidate : candidates) {
        if (!candidate.up || !is_ordinary_ipv4(candidate.address) || is_virtual_adapter_name(candidate.name))
            continue;
        kept.push_back(NetworkAdapter{candidate.name, candidate.address, candidate.wireless});
    }
    // Byte order of the names; stable, so an adapter keeps the first address the kernel listed.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const NetworkAdapter& a, const NetworkAdapter& b) { return a.name < b.name; });
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](const NetworkAdapter& a, const NetworkAdapter& b) { return a.name == b.name; }),
               kept.end());
    return kept;
}

std::vector<NetworkAdapter> list_usable_adapters() { return select_usable_adapters(enumerate_interface_addresses()); }

std::vector<std::string> adapter_names(const std::vector<NetworkAdapter>& adapters) {
    std::vector<std::string> names;
    names.reserve(adapters.size());
    for (const NetworkAdapter& adapter : adapters) names.push_back(adapter.name);
    return names;
}

}  // namespace qvn
