#pragma once
// The native-messaging host: the browser starts the program with its extension's origin and talks
// to it in length-prefixed JSON frames; each message is forwarded to the running instance, which
// is started in the background when nobody listens.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>

#include "engine/clock.hpp"

namespace qvn {

inline constexpr std::uint32_t kMaxNativeMessageLength = 8 * 1024 * 1024;

struct NativeHostTiming {
    std::chrono::milliseconds reply_timeout{5000};
    std::chrono::milliseconds start_wait{10000};  // how long a started instance may take to answer
    std::chrono::milliseconds retry_interval{250};
};

struct NativeHostEnvironment {
    std::function<std::filesystem::path()> data_folder;  // asked anew for every message
    std::function<void()> start_instance;                // default: start_background_instance
    Clock* clock = nullptr;                              // default: the system clock
    NativeHostTiming timing;
};

// Serves frames from `input` until it ends, is cut off inside a frame, or announces a body longer
// than kMaxNativeMessageLength; replies go to `output`, one frame each.
void run_native_messaging_host(std::istream& input, std::ostream& output, const NativeHostEnvironment& environment);

// Starts this executable with "--background", detached from the browser (failures are silent).
void start_background_instance();

}  // namespace qvn
