#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace qvn::test {

// Polls `condition` until it holds or a generous limit passes; true when it held.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(20),
                       std::chrono::milliseconds poll_interval = std::chrono::milliseconds(1)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

}  // namespace qvn::test
