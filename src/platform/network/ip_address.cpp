/*
 * Builds, parses and prints IpAddress values with the system's inet_pton and inet_ntop, which read
 * and write the address bytes in network order straight into the bytes array.
 */
#include "platform/network/ip_address.hpp"

#include <arpa/inet.h>

#include <cstring>

namespace qvn {

IpAddress IpAddress::v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    IpAddress address;
    address.bytes[0] = a;
    address.bytes[1] = b;
    address.bytes[2] = c;
    address.bytes[3] = d;
    return address;
}

std::optional<IpAddress> IpAddress::parse(std::string_view text) {
    // The copy gives inet_pton the NUL-terminated text it needs.
    const std::string terminated(text);
    IpAddress address;
    if (inet_pton(AF_INET, terminated.c_str(), address.bytes.data()) == 1) return address;
    // Reached only when the IPv4 form fails; IPv6 fills all sixteen bytes.
    address.family = Family::V6;
    if (inet_pton(AF_INET6, terminated.c_str(), address.bytes.data()) == 1) return address;
    return std::nullopt;
}

std::string IpAddress::to_string() const {
    char text[INET6_ADDRSTRLEN] = {};
    const int family_code = is_v4() ? AF_INET : AF_INET6;
    if (inet_ntop(family_code, bytes.data(), text, sizeof text) == nullptr) return {};
    return text;
}

}  // namespace qvn
