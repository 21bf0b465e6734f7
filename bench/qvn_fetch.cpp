// qvn_fetch URL OUTPUT_DIR CONNECTIONS: downloads one address with the engine, without a window,
// on a data folder of its own that is removed afterwards. Prints the outcome; exits 0 when the
// download completed and 1 otherwise.

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "engine/engine.hpp"
#include "engine/new_downloads/add_requests.hpp"
#include "engine/task_runtime.hpp"

namespace {

// The checked command line; connections starts at 8 here, but parse_arguments always overwrites it
// with the parsed count.
struct Arguments {
    std::string url;
    std::filesystem::path output_dir;
    std::uint8_t connections = 8;
};

// Exactly three arguments are needed; the output folder is made absolute against the current
// folder, and the count must be a plain decimal.
std::optional<Arguments> parse_arguments(int argc, char** argv) {
    if (argc != 4) return std::nullopt;
    Arguments arguments{argv[1], std::filesystem::absolute(argv[2]), 0};
    const std::string_view count(argv[3]);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
    // from_chars takes no sign or leading blank, and the end check catches trailing text, so "+4",
    // " 4" and "4x" fail; "0" and "256" fail on the range, which also keeps the cast below from
    // wrapping.
    if (error != std::errc() || end != count.data() + count.size() || value < 1 || value > 255) return std::nullopt;
    arguments.connections = static_cast<std::uint8_t>(value);
    return arguments;
}

// Wakes the waiting main thread whenever the engine asks for a repaint.
class Doorbell {
public:
    void ring() {
        { std::lock_guard lock(mutex_); ++rings_; }
        wake_.notify_all();
    }
    // Sees only rings that come after it takes the lock, so a ring just before the call is missed,
    // for at most at_most.
    void wait(std::chrono::milliseconds at_most) {
        std::unique_lock lock(mutex_);
        const auto seen = rings_;
        wake_.wait_for(lock, at_most, [&] { return rings_ != seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    // Counting rings lets a waiter tell a new ring from a spurious wake by comparing with the
    // value it saw.
    std::uint64_t rings_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace qvn;
    const auto arguments = parse_arguments(argc, argv);
    if (!arguments) {
        std::fputs("usage: qvn_fetch URL OUTPUT_DIR CONNECTIONS (1 to 255)\n", stderr);
        return 2;
    }
    // A fresh data folder named with a new token, so the run neither reads nor changes any other
    // engine's saved list.
    const std::filesystem::path data_dir =
        std::filesystem::temp_directory_path() / fmt::format("qvn-fetch-{}", make_ipc_token());
    std::filesystem::create_directories(arguments->output_dir);

    auto doorbell = std::make_shared<Doorbell>();
    EngineOptions options;
    options.data_dir = data_dir;
    auto [engine, runtime] = create_engine(std::move(options));
    // The callback holds its own shared_ptr copy, so the doorbell lives as long as the engine
    // keeps the callback.
    engine->set_repaint([doorbell] { doorbell->ring(); });
    {
        // Written under the state lock and before the download is added, so they are already set
        // when it is.
        std::lock_guard lock(engine->state_mutex);
        engine->state.settings.download_dir = arguments->output_dir;
        engine->state.settings.connections = arguments->connections;
    }

    const auto started = std::chrono::steady_clock::now();
    DownloadSpec spec;
    spec.url = arguments->url;
    spec.folder = arguments->output_dir;
    spec.connections = arguments->connections;
    spec.start = true;
    add_download(engine, *runtime, spec);

    std::optional<Download> outcome;
    // Checks the only added record on each ring, or every 200 ms at most; the loop ends only on
    // Completed or Failed.
    while (!outcome) {
        doorbell->wait(std::chrono::milliseconds(200));
        std::lock_guard lock(engine->state_mutex);
        if (engine->state.downloads.empty()) continue;
        const Download& download = engine->state.downloads.front();
        // Copied while the lock is held, so the result can still be read after the runtime shuts
        // down.
        if (download.status == Status::Completed || download.status == Status::Failed) outcome = download;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The time is taken before shutdown; the folder removal reports errors through the code
    // instead of throwing.
    runtime->shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(data_dir, ignored);

    // Exit codes are 2 for bad usage, 1 for a failed download and 0 for a completed one.
    if (outcome->status == Status::Failed) {
        fmt::print("Failed: {}\n", outcome->error.value_or(""));
        return 1;
    }
    fmt::print("Completed: {} ({} bytes in {:.2f} s)\n", (outcome->dir / outcome->file_name).string(),
               outcome->downloaded, seconds);
    return 0;
}
