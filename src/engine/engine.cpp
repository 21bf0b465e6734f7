/*
 * Builds the engine. create_engine resolves and creates the data folder, then accepts and repairs
 * the saved state. It marks downloads that finished before a crash and makes a secure random IPC
 * token. It hands these parts to Engine's constructor, which sets up the clock, shared HTTP client
 * and global rate limiter and moves the loaded downloads and settings into its state.
 */
#include "engine/engine.hpp"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <span>

#include "engine/files/finish_recovery.hpp"
#include "engine/scheduling/scheduler_task.hpp"
#include "engine/state_load.hpp"
#include "engine/task_runtime.hpp"
#include "model/data_folder.hpp"
#include "platform/secure_random.hpp"

namespace qvn {

namespace {

// Follows up to 15 redirects (the options' default) with the engine's time limits.
std::shared_ptr<const HttpClient> make_shared_client(const HttpTiming& timing) {
    HttpClientOptions options;
    options.timing = timing;
    return std::make_shared<const HttpClient>(std::move(options));
}

}  // namespace

// A linear search that returns a pointer into downloads, or nullptr; the download code holds
// state_mutex while it uses the pointer.
Download* EngineState::find(std::uint64_t id) {
    for (Download& download : downloads) {
        if (download.id == id) return &download;
    }
    return nullptr;
}

// Options may replace the clock and the wall clock; otherwise the system ones are used. The global
// limiter starts at the saved speed limit, converted from KiB.
Engine::Engine(Parts parts)
    : data_dir(parts.data_dir),
      ipc_token(std::move(parts.ipc_token)),
      clock(parts.options.clock ? *parts.options.clock : SystemClock::instance()),
      timing(parts.options.timing),
      http_client(make_shared_client(timing.http)),
      global_limiter(std::make_shared<RateLimiter>(
          clock, kib_to_bytes_per_second(parts.loaded.settings.speed_limit_kib))),
      download_runner(std::move(parts.options.download_runner)),
      media_runner(std::move(parts.options.media_runner)),
      list_adapters(std::move(parts.options.list_adapters)),
      media_prober(std::move(parts.options.media_prober)),
      before_final_rename(std::move(parts.options.before_final_rename)),
      after_final_rename(std::move(parts.options.after_final_rename)),
      state_file(parts.data_dir),
      saving_enabled(parts.saving_allowed),
      wall_clock_(parts.options.wall_clock ? std::move(parts.options.wall_clock)
                                           : WallClock([] { return std::chrono::system_clock::now(); })) {
    state.downloads = std::move(parts.loaded.downloads);
    state.settings = std::move(parts.loaded.settings);
    state.next_id = parts.loaded.next_id;
    state.load_notice = std::move(parts.load_notice);
}

void Engine::set_repaint(std::function<void()> repaint, std::function<void()> progress) {
    std::lock_guard lock(repaint_mutex_);
    // Only the first call with a non-empty repaint takes effect; a missing progress callback falls
    // back to repaint.
    if (repaint_set_.load(std::memory_order_relaxed) || !repaint) return;
    progress_repaint_ = progress ? std::move(progress) : repaint;
    repaint_ = std::move(repaint);
    // The flag is stored last with release order, so a reader that sees it true through its
    // acquire load also sees both callbacks.
    repaint_set_.store(true, std::memory_order_release);
}

// Both are set once and never changed afterwards, so they are called without a lock.
void Engine::request_repaint() {
    if (repaint_set_.load(std::memory_order_acquire)) repaint_();
}

void Engine::request_progress_repaint() {
    if (repaint_set_.load(std::memory_order_acquire)) progress_repaint_();
}

std::string make_ipc_token() {
    std::array<std::uint64_t, 2> values{};
    if (!fill_secure_random(std::as_writable_bytes(std::span(values)))) {
        // The kernel's random source is always there on the systems we run on; without it local
        // programs could guess the token, so there is no weaker fallback.
        std::terminate();
    }
    // Each value becomes 16 zero-padded hex digits, so the token is always 32 characters.
    return fmt::format("{:016x}{:016x}", values[0], values[1]);
}

EngineHandles create_engine(EngineOptions options) {
    const std::filesystem::path data_dir = options.data_dir ? *options.data_dir : resolve_data_folder();
    // Writing the resolved folder back lets the second overload use it instead of resolving again.
    options.data_dir = data_dir;
    return create_engine(std::move(options), read_state_file(data_dir));
}

EngineHandles create_engine(EngineOptions options, StateFileRead state_read) {
    std::filesystem::path data_dir = options.data_dir ? *options.data_dir : resolve_data_folder();
    (void)create_data_folder(data_dir);  // a failure shows later as saves that fail silently

    // The options' wall clock, when given, also sets the time used to accept the state file.
    const WallTime now =
        options.wall_clock ? options.wall_clock() : std::chrono::system_clock::now();
    LoadedState loaded = accept_state_file(std::move(state_read), data_dir, now);
    repair_loaded_state(loaded.persisted);
    const bool recognised = recognise_downloads_finished_before_a_crash(loaded.persisted.downloads) > 0;

    // Read before options is moved into the parts.
    const bool start_scheduler = options.start_scheduler;
    Engine::Parts parts{data_dir,           make_ipc_token(),       std::move(loaded.persisted),
                        std::move(loaded.notice), loaded.saving_allowed, std::move(options)};
    auto engine = std::make_shared<Engine>(std::move(parts));
    engine->state.dirty = recognised;  // no other thread knows the engine yet
    auto runtime = std::make_shared<TaskRuntime>();
    if (start_scheduler) spawn_scheduler(engine, *runtime);
    return EngineHandles{std::move(engine), std::move(runtime)};
}

}  // namespace qvn
