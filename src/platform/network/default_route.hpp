#pragma once
// The local address that the system would use towards a remote address, learnt from a UDP socket
// that is connected but never sends.

#include <cstdint>
#include <optional>

#include "platform/network/ip_address.hpp"

namespace qvn {

// None when the socket cannot be made, bound or connected (no route, no network).
std::optional<IpAddress> local_address_towards(const IpAddress& remote, std::uint16_t port);

}  // namespace qvn
