/*
 * Fills the buffer from getrandom, looping because a call may return fewer bytes than asked or be
 * interrupted; an empty buffer succeeds without any call.
 */
#include "platform/secure_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace qvn {

Result<void> fill_secure_random(std::span<std::byte> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(std::string(std::strerror(errno)));
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace qvn
