#pragma once
// TCP on the IPv4 loopback address: a listener with a port the system chooses, connections with a
// connect time-out, and the few socket calls the local IPC needs. Every socket is close-on-exec and
// every send is MSG_NOSIGNAL, so a peer that goes away never raises SIGPIPE.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

// Ignores SIGPIPE for the whole process (idempotent).
void ignore_sigpipe();

struct LoopbackListener {
    UniqueFd socket;
    std::uint16_t port = 0;
};

// Binds 127.0.0.1 with port 0 and listens; the result carries the port the system chose.
Result<LoopbackListener> listen_on_loopback(int backlog = 128);

// Waits for the next connection. Fails when the listener was shut down or on an accept error.
Result<UniqueFd> accept_connection(int listener);

// Connects to 127.0.0.1:`port`, giving up after `timeout`.
Result<UniqueFd> connect_to_loopback(std::uint16_t port, std::chrono::milliseconds timeout);

// Sets SO_RCVTIMEO; a zero time-out means "wait for ever".
bool set_receive_timeout(int socket, std::chrono::milliseconds timeout);

// Sets SO_SNDTIMEO: a send that cannot go on for this long fails; zero means "wait for ever".
bool set_send_timeout(int socket, std::chrono::milliseconds timeout);

// Sends all of `data`; false on any error (the peer gone or the send time-out included).
bool send_all(int socket, std::string_view data);

// One recv: the number of bytes read, 0 at the end of the data, -1 on an error or time-out.
std::ptrdiff_t receive_some(int socket, char* buffer, std::size_t size);

// shutdown(2) in both directions: wakes a thread blocked in accept or recv on this socket.
void shut_down_socket(int socket);
// shutdown(2) of the sending side only: the peer reads the end of the data.
void shut_down_sending(int socket);

// The text of the current errno, for error results.
std::string last_error_text();

}  // namespace qvn
