/*
 * Lists interface addresses with getifaddrs, keeping only IPv4 and IPv6 entries, and marks each as
 * up or not and wireless or not, the latter by looking below the interface's entry under a sysfs
 * root. The ifaddrs list is held by a unique_ptr whose deleter calls freeifaddrs, so it is freed
 * on every return.
 */
#include "platform/network/network_interfaces.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

namespace qvn {
namespace {

struct IfaddrsDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

std::optional<IpAddress> address_of(const sockaddr* address) {
    if (address == nullptr) return std::nullopt;
    IpAddress ip;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        // sin_addr is already in network order, so its four bytes are copied as they stand; the
        // family stays the default V4.
        std::memcpy(ip.bytes.data(), &v4->sin_addr, 4);
        return ip;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        ip.family = IpAddress::Family::V6;
        std::memcpy(ip.bytes.data(), &v6->sin6_addr, 16);
        return ip;
    }
    return std::nullopt;
}

}  // namespace

std::vector<InterfaceAddress> enumerate_interface_addresses(const std::filesystem::path& sysfs_root) {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return {};
    const std::unique_ptr<ifaddrs, IfaddrsDeleter> list(raw);

    std::vector<InterfaceAddress> found;
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        const std::optional<IpAddress> address = address_of(entry->ifa_addr);
        // Entries without an address, with any other family, or without a name are skipped; one
        // interface can give several items, one per address.
        if (!address || entry->ifa_name == nullptr) continue;
        InterfaceAddress item;
        item.name = entry->ifa_name;
        item.address = *address;
        item.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        item.wireless = is_wireless_interface(item.name, sysfs_root);
        found.push_back(std::move(item));
    }
    return found;
}

bool is_wireless_interface(const std::string& name, const std::filesystem::path& sysfs_root) {
    // A name with a separator would look outside the interface's own entry.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
    std::error_code error;
    const std::filesystem::path entry = sysfs_root / name;
    // The error_code overloads make a failed lookup count as absent instead of throwing.
    return std::filesystem::exists(entry / "wireless", error) || std::filesystem::exists(entry / "phy80211", error);
}

}  // namespace qvn
