#pragma once
// Socket plumbing of the HTTP test server: an owned descriptor, a stop signal that wakes every wait,
// and reads, writes and sleeps that end promptly once the signal is raised.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/unique_fd.hpp"

namespace qvn::test {

// Raised once, never lowered: an eventfd that stays readable, so every poll that includes it wakes.
class StopSignal {
public:
    StopSignal();
    void raise();
    int fd() const { return fd_.get(); }

private:
    UniqueFd fd_;
};

// A listening TCP socket on a numeric IPv4 address (127.0.0.1 by default) with a port chosen by the
// system.
UniqueFd listen_on_loopback(std::uint16_t& port);
UniqueFd listen_on(const std::string& address, std::uint16_t& port);

// Accepts one connection (close-on-exec, no Nagle); invalid when the signal was raised first.
// `peer` receives the client's address as text when given.
UniqueFd accept_connection(int listen_fd, const StopSignal& stop, std::string* peer = nullptr);

enum class ReadOutcome { data, closed, stopped };

// Appends what arrives to `buffer` (at most one read).
ReadOutcome read_some(int fd, std::string& buffer, const StopSignal& stop);

// Lets `duration` pass on a connection without touching it (forever when `duration` is max());
// false when the signal was raised or the peer hung up first.
bool idle(int fd, std::chrono::steady_clock::duration duration, const StopSignal& stop);

// Sends all of `data`; false when the peer is gone or the signal was raised.
bool send_all(int fd, std::string_view data, const StopSignal& stop);

}  // namespace qvn::test
