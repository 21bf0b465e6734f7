/*
 * Blocking-style socket helpers for the HTTP test server, each built on poll over two descriptors:
 * the socket of interest and the StopSignal's eventfd. Once raise writes to the eventfd it stays
 * readable, so every later wait in wait_ready or idle returns at once. The callers then report
 * stopped, an invalid descriptor or false. listen_on binds to a port the system picks and passes
 * it back through its out parameter. accept_connection hands out non-blocking sockets, which
 * read_some and send_all drive by waiting for readiness before each recv or send.
 */
#include "support/http_test_socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace qvn::test {
namespace {

[[noreturn]] void throw_system_error(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Waits until `fd` is ready for `events` or the signal is raised; false for the signal.
bool wait_ready(int fd, short events, const StopSignal& stop) {
    // Both descriptors are polled together so a raised signal ends the wait even when the socket
    // never becomes ready.
    pollfd fds[2] = {{fd, events, 0}, {stop.fd(), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // Any poll failure other than EINTR is reported like the signal, so callers end instead of
        // looping.
        if (ready < 0) return false;
        // The signal wins when both are ready at once; POLLHUP or POLLERR on the socket still
        // counts as ready, leaving the next recv or send to report the failure.
        if (fds[1].revents != 0) return false;
        return true;
    }
}

}  // namespace

// Non-blocking, so raise never stalls; close-on-exec keeps the descriptor out of spawned children.
StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!fd_.valid()) throw_system_error("eventfd");
}

void StopSignal::raise() {
    const std::uint64_t one = 1;
    // The counter only needs to be non-zero; a full counter (impossible here) would already be raised.
    [[maybe_unused]] const ssize_t written = ::write(fd_.get(), &one, sizeof one);
}

UniqueFd listen_on_loopback(std::uint16_t& port) { return listen_on("127.0.0.1", port); }

UniqueFd listen_on(const std::string& text, std::uint16_t& port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) throw_system_error("socket");
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1) throw std::invalid_argument("not an IPv4 address: " + text);
    // Port 0 asks the kernel for any free port; getsockname below reads back the one it picked.
    address.sin_port = 0;
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw_system_error("bind");
    if (::listen(fd.get(), 128) != 0) throw_system_error("listen");
    socklen_t length = sizeof address;
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw_system_error("getsockname");
    }
    // Converted from network byte order before it goes back through `port`.
    port = ntohs(address.sin_port);
    return fd;
}

UniqueFd accept_connection(int listen_fd, const StopSignal& stop, std::string* peer) {
    for (;;) {
        // A default, invalid UniqueFd tells the caller the signal was raised.
        if (!wait_ready(listen_fd, POLLIN, stop)) return {};
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // Non-blocking, so read_some and send_all never block outside poll.
        UniqueFd fd(::accept4(listen_fd, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.valid()) continue;  // the peer gave up already, or a transient error: wait for the next
        const int on = 1;
        ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // An address that cannot be printed leaves `peer` empty rather than failing the accept.
        if (peer) {
            char text[INET_ADDRSTRLEN] = {};
            *peer = inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) ? text : "";
        }
        return fd;
    }
}

ReadOutcome read_some(int fd, std::string& buffer, const StopSignal& stop) {
    char chunk[16 * 1024];
    for (;;) {
        if (!wait_ready(fd, POLLIN, stop)) return ReadOutcome::stopped;
        // At most 16 KiB per call; anything more stays queued for the next call.
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            buffer.append(chunk, static_cast<std::size_t>(got));
            return ReadOutcome::data;
        }
        // Spurious readiness or an interrupted call goes back to waiting; zero (orderly shutdown)
        // or any other error counts as closed.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        return ReadOutcome::closed;
    }
}

bool idle(int fd, std::chrono::steady_clock::duration duration, const StopSignal& stop) {
    using std::chrono::steady_clock;
    // max() would overflow now() + duration, so it is treated as having no deadline.
    const bool forever = duration == steady_clock::duration::max();
    const auto deadline = forever ? steady_clock::time_point::max() : steady_clock::now() + duration;
    // POLLRDHUP reports the peer's shutdown without reading its data; poll reports POLLERR and
    // POLLHUP without being asked.
    pollfd fds[2] = {{fd, POLLRDHUP, 0}, {stop.fd(), POLLIN, 0}};
    for (;;) {
        int timeout_ms = -1;
        if (!forever) {
            // Rounded up, so 0.3 ms left waits 1 ms instead of returning early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
            if (left.count() <= 0) return true;
            // Capped at a minute to fit an int, with the remaining time recomputed after each
            // timeout: 150 s left waits 60 s, 60 s, then 30 s.
            timeout_ms = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 60'000));
        }
        const int ready = ::poll(fds, 2, timeout_ms);
        // After EINTR the loop polls again with a fresh timeout; ready == 0 is a timeout that
        // loops back to the deadline check.
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) return false;  // the stop signal, or the peer hung up or failed
    }
}

bool send_all(int fd, std::string_view data, const StopSignal& stop) {
    while (!data.empty()) {
        if (!wait_ready(fd, POLLOUT, stop)) return false;
        // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE error instead of SIGPIPE.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // A partial send drops only what went out; the rest waits for the next POLLOUT.
            data.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        return false;
    }
    return true;
}

}  // namespace qvn::test
