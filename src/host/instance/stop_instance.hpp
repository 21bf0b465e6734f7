#pragma once
// Asks a running instance to quit and waits until it no longer answers.

#include <chrono>
#include <filesystem>

#include "engine/clock.hpp"

namespace qvn {

struct StopInstanceTiming {
    std::chrono::milliseconds quit_reply_timeout{2000};
    std::chrono::milliseconds ping_reply_timeout{500};
    std::chrono::milliseconds ping_interval{200};
    std::chrono::milliseconds give_up_after{8000};
    std::chrono::milliseconds settle{300};  // lets the process finish ending after its last answer
};

// Sends "quit"; when an instance answers, pings it until it stops answering or the time limit
// passes, then waits a little more. Returns at once when nobody answers the quit.
void stop_running_instance(const std::filesystem::path& data_folder, Clock& clock = SystemClock::instance(),
                           const StopInstanceTiming& timing = {});

}  // namespace qvn
