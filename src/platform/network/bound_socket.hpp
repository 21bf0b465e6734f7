#pragma once
// Sockets whose connections leave through one network adapter. Linux routes by destination, so a
// source address alone does not pick the adapter: the socket is tied to the device and bound to
// the address.

#include <string>

namespace qvn {

struct SocketBinding {
    std::string device;         // adapter name for SO_BINDTODEVICE; empty: any device
    std::string local_address;  // numeric IPv4 or IPv6 address to bind to; empty: any address

    bool empty() const { return device.empty() && local_address.empty(); }
};

// Opens a close-on-exec socket of the given kind, tied to the binding. A local address of another
// family than `family` cannot serve the socket: it fails with EAFNOSUPPORT, so a dual-stack
// connect falls back to the family the address has. Returns the descriptor, or -1 with errno set.
int open_bound_socket(int family, int type, int protocol, const SocketBinding& binding);

}  // namespace qvn
