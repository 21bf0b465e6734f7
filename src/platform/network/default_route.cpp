/*
 * Finds the local address the system would use to reach a remote address. It connects a datagram
 * socket bound to the wildcard address and reads back the socket's own address. No packet is sent,
 * because the kernel's routing picks the source address during connect.
 */
#include "platform/network/default_route.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/unique_fd.hpp"

namespace qvn {

std::optional<IpAddress> local_address_towards(const IpAddress& remote, std::uint16_t port) {
    const int family = remote.is_v4() ? AF_INET : AF_INET6;
    UniqueFd fd(::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // If the system cannot open a socket of this family, the result is nothing.
    if (!fd) return std::nullopt;

    // Both structures start zeroed, so `any` is the wildcard address with port 0.
    sockaddr_storage any{};
    sockaddr_storage target{};
    socklen_t length = 0;
    if (remote.is_v4()) {
        auto* local = reinterpret_cast<sockaddr_in*>(&any);
        local->sin_family = AF_INET;  // 0.0.0.0, a port of the system's choice
        auto* to = reinterpret_cast<sockaddr_in*>(&target);
        to->sin_family = AF_INET;
        to->sin_port = htons(port);
        std::memcpy(&to->sin_addr, remote.bytes.data(), 4);
        length = sizeof(sockaddr_in);
    } else {
        auto* local = reinterpret_cast<sockaddr_in6*>(&any);
        local->sin6_family = AF_INET6;
        auto* to = reinterpret_cast<sockaddr_in6*>(&target);
        to->sin6_family = AF_INET6;
        to->sin6_port = htons(port);
        std::memcpy(&to->sin6_addr, remote.bytes.data(), 16);
        length = sizeof(sockaddr_in6);
    }
    // Binding to the wildcard leaves the source address open, so connect can choose it from the
    // route.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&any), length) != 0) return std::nullopt;
    // Connecting a datagram socket only fixes its route; nothing is sent.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&target), length) != 0) return std::nullopt;

    sockaddr_storage local{};
    socklen_t local_length = sizeof local;
    // getsockname reports the source address that connect chose for the route.
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &local_length) != 0) return std::nullopt;
    IpAddress address;
    if (local.ss_family == AF_INET) {
        std::memcpy(address.bytes.data(), &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr, 4);
        return address;
    }
    if (local.ss_family == AF_INET6) {
        address.family = IpAddress::Family::V6;
        std::memcpy(address.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(&local)->sin6_addr, 16);
        return address;
    }
    // Any other family reported by getsockname gives nothing.
    return std::nullopt;
}

}  // namespace qvn
