/*
 * Turns SIGINT and SIGTERM into readable events on a signalfd and pairs it with an eventfd for
 * wake-ups, so one thread can sleep in poll on both. open() must block the signals first; each
 * wait() consumes one event.
 */
#include "platform/processes/termination_signals.hpp"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/network/socket.hpp"

namespace qvn {

namespace {

sigset_t termination_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

Result<TerminationSignals> TerminationSignals::open() {
    const sigset_t set = termination_set();
    // Unblocked, the default action would end the process before the signalfd could report the
    // signal.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return fail("cannot block the termination signals");
    UniqueFd signals(::signalfd(-1, &set, SFD_CLOEXEC));
    if (!signals) return fail(last_error_text());
    UniqueFd wake_ups(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_ups) return fail(last_error_text());
    return TerminationSignals(std::move(signals), std::move(wake_ups));
}

TerminationSignals::Event TerminationSignals::wait() {
    for (;;) {
        pollfd watched[2] = {{signals_.get(), POLLIN, 0}, {wake_ups_.get(), POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return Event::Signal;  // cannot wait any more: end as if asked to
        }
        if (watched[0].revents != 0) {
            signalfd_siginfo info{};
            (void)!::read(signals_.get(), &info, sizeof info);
            return Event::Signal;
        }
        if (watched[1].revents != 0) {
            std::uint64_t count = 0;
            (void)!::read(wake_ups_.get(), &count, sizeof count);
            return Event::Woken;
        }
    }
}

void TerminationSignals::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wake_ups_.get(), &one, sizeof one);
}

}  // namespace qvn
