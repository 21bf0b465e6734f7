#pragma once
// Who owns the listener that a connection to 127.0.0.1:PORT would reach, read from the kernel's
// socket tables (/proc/net/tcp and /proc/net/tcp6).

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace qvn {

// The owner of every listening socket in the given table texts that accepts connections to
// 127.0.0.1:`port` (bound to 127.0.0.1, to 0.0.0.0, or to an IPv6 wildcard or mapped address).
// Nothing when no such listener exists or when they belong to different users.
std::optional<uid_t> loopback_listener_owner(std::string_view tcp_table, std::string_view tcp6_table,
                                             std::uint16_t port);

// The same from the live tables of this machine.
std::optional<uid_t> loopback_listener_owner(std::uint16_t port);

// True when a listener on 127.0.0.1:`port` exists and belongs to the user running this process.
bool loopback_listener_is_ours(std::uint16_t port);

}  // namespace qvn
