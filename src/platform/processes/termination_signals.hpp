#pragma once
// Waits for SIGINT or SIGTERM, or for a wake-up from another thread, without doing any work in a
// signal handler: the two signals are blocked and read from a signalfd, wake-ups from an eventfd.

#include "platform/result.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

class TerminationSignals {
public:
    enum class Event { Signal, Woken };

    // Blocks SIGINT and SIGTERM in the calling thread; threads started afterwards inherit the mask,
    // so call it before any other thread starts. Children started through spawn_detached get the
    // default mask back.
    static Result<TerminationSignals> open();

    // Blocks until a termination signal arrives or wake() was called since the last wait, and
    // consumes what it reports. A signal wins over a wake-up that is pending at the same time.
    Event wait();

    // Safe from any thread; several wake-ups before the next wait count as one.
    void wake();

private:
    TerminationSignals(UniqueFd signals, UniqueFd wake_ups)
        : signals_(std::move(signals)), wake_ups_(std::move(wake_ups)) {}

    UniqueFd signals_;
    UniqueFd wake_ups_;
};

}  // namespace qvn
