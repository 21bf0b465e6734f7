/*
 * Gate for paused responses: each wait() blocks until a resume() called after it began, or until
 * close(); waiting_ counts blocked callers, and every change notifies, so wait_for_waiting can
 * wake when enough have arrived.
 */
#include "support/http_test_pause.hpp"

namespace qvn::test {

bool PauseGate::wait() {
    std::unique_lock lock(mutex_);
    // The snapshot means a resume() made before this call does not release it.
    const std::uint64_t resumes_before = resumes_;
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return closed_ || resumes_ != resumes_before; });
    --waiting_;
    changed_.notify_all();
    return !closed_;
}

void PauseGate::resume() {
    std::lock_guard lock(mutex_);
    ++resumes_;
    changed_.notify_all();
}

void PauseGate::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

std::size_t PauseGate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

bool PauseGate::wait_for_waiting(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return waiting_ >= count; });
}

}  // namespace qvn::test
