#include "platform/network/bound_socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/unique_fd.hpp"

namespace qvn {
namespace {

// Fills `address` for binding when the text is a numeric address of `family`.
bool local_sockaddr(int family, const std::string& text, sockaddr_storage& address, socklen_t& length) {
    std::memset(&address, 0, sizeof address);
    if (family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) != 1) return false;
        v4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
        return true;
    }
    if (family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) != 1) return false;
        v6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// Closes the socket and fails with the error that stopped its setup.
int fail_and_close(UniqueFd& fd) {
    const int error = errno;
    fd.reset();
    errno = error;
    return -1;
}

}  // namespace

int open_bound_socket(int family, int type, int protocol, const SocketBinding& binding) {
    UniqueFd fd(::socket(family, type | SOCK_CLOEXEC, protocol));
    if (!fd) return -1;
    if (!binding.device.empty()) {
        if (::setsockopt(fd.get(), SOL_SOCKET, SO_BINDTODEVICE, binding.device.c_str(),
                         static_cast<socklen_t>(binding.device.size())) != 0) {
            return fail_and_close(fd);
        }
    }
    if (!binding.local_address.empty()) {
        sockaddr_storage address;
        socklen_t length = 0;
        if (local_sockaddr(family, binding.local_address, address, length)) {
            if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
                return fail_and_close(fd);
        } else {
            // An address of the other family cannot serve this socket; the device tie still holds.
            errno = EAFNOSUPPORT;
            return fail_and_close(fd);
        }
    }
    return fd.release();
}

}  // namespace qvn
