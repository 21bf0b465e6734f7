#include "platform/network/socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/system_error.hpp"

namespace qvn {

namespace {

sockaddr_in loopback_address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // htons and htonl put port and address in network order; a port of 0 lets the system choose.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

timeval to_timeval(std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    // Splits milliseconds into seconds and microseconds, e.g. 2500 ms becomes 2 s and 500000 µs.
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return value;
}

}  // namespace

std::string last_error_text() { return system_error_text(errno); }

void ignore_sigpipe() { std::signal(SIGPIPE, SIG_IGN); }

Result<LoopbackListener> listen_on_loopback(int backlog) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return fail(last_error_text());
    sockaddr_in address = loopback_address(0);
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return fail(last_error_text());
    }
    if (::listen(socket.get(), backlog) != 0) return fail(last_error_text());
    socklen_t length = sizeof address;
    // Read after bind to learn the port the system picked for port 0.
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return fail(last_error_text());
    }
    return LoopbackListener{std::move(socket), ntohs(address.sin_port)};
}

Result<UniqueFd> accept_connection(int listener) {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (fd >= 0) {
            UniqueFd connection(fd);
            // A peer that is not IPv4 or IPv6 is refused, and UniqueFd closes the accepted
            // descriptor.
            if (peer.ss_family != AF_INET && peer.ss_family != AF_INET6) return fail("not an IP peer");
            return connection;
        }
        // Any error other than EINTR fails, including the one that follows a shutdown of the
        // listener.
        if (errno != EINTR) return fail(last_error_text());
    }
}

Result<UniqueFd> connect_to_loopback(std::uint16_t port, std::chrono::milliseconds timeout) {
    // Non-blocking, so connect returns at once and poll can bound the wait.
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return fail(last_error_text());
    sockaddr_in address = loopback_address(port);
    if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) return fail(last_error_text());
        pollfd waiting{socket.get(), POLLOUT, 0};
        // Writability means the connect has finished, well or badly; SO_ERROR then tells which.
        int ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
        if (ready == 0) return fail("connection timed out");
        if (ready < 0) return fail(last_error_text());
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            return fail(last_error_text());
        }
        if (error != 0) return fail(system_error_text(error));
    }
    // Back to blocking mode, so later sends and receives wait, bounded only by the time-out
    // options.
    int flags = ::fcntl(socket.get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return fail(last_error_text());
    }
    return socket;
}

bool set_receive_timeout(int socket, std::chrono::milliseconds timeout) {
    timeval value = to_timeval(timeout);
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) == 0;
}

bool set_send_timeout(int socket, std::chrono::milliseconds timeout) {
    timeval value = to_timeval(timeout);
    return ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) == 0;
}

bool send_all(int socket, std::string_view data) {
    while (!data.empty()) {
        // send may take only part of the data; the loop drops what went and sends the rest.
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of SIGPIPE.
        ssize_t sent = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::ptrdiff_t receive_some(int socket, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t received = ::recv(socket, buffer, size, 0);
        // 0 is the peer's orderly close; only EINTR is retried.
        if (received >= 0) return received;
        if (errno != EINTR) return -1;
    }
}

void shut_down_socket(int socket) { ::shutdown(socket, SHUT_RDWR); }

void shut_down_sending(int socket) { ::shutdown(socket, SHUT_WR); }

}  // namespace qvn
