#pragma once
// The one shared object of the download manager: the list, the settings, the running jobs and the
// counters, each group behind its own lock. Lock order: jobs, then state, then stopping jobs; state
// before the network counters; no engine lock while saving, waiting or calling the repaint hook.

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.hpp"
#include "engine/download/network_clients.hpp"
#include "engine/http/http_client.hpp"
#include "engine/job.hpp"
#include "engine/new_downloads/probe_slot.hpp"
#include "engine/rate_limiter.hpp"
#include "engine/timing.hpp"
#include "model/add_request.hpp"
#include "model/download.hpp"
#include "model/settings.hpp"
#include "model/state_file.hpp"
#include "platform/local_time.hpp"

namespace qvn {

class Engine;

// An add request parked for the window, with the text naming where it came from.
struct PendingRequest {
    AddRequest request;
    std::string source;
};

// Everything guarded by the state lock.
struct EngineState {
    std::vector<Download> downloads;
    Settings settings;
    std::deque<PendingRequest> pending_requests;
    std::vector<std::pair<std::string, double>> network_speeds;  // sorted by name
    std::optional<std::string> load_notice;   // the engine's notice, taken and shown by the window
    std::optional<std::string> save_failure;  // the reason the last save failed; none once one succeeds
    std::uint64_t next_id = 1;
    bool queue_stopped = false;
    bool show_window = false;
    bool quit_requested = false;
    bool dirty = false;

    Download* find(std::uint64_t id);
};

// The body of a plain download: fetches the file of `id` and reports how it ended.
using DownloadRunner = std::function<JobOutcome(Engine& engine, const JobShared& job,
                                                std::uint64_t id, RateLimiter& limiter)>;
// The body of a video or audio download; the failure is a ready message for the user.
using MediaRunner = std::function<Result<void>(Engine& engine, const std::string& cookie_browser,
                                               const JobShared& job, std::uint64_t id)>;
// The body of a video page probe: fills `slot` for `link`; never fails.
using MediaProber = std::function<void(const std::shared_ptr<Engine>& engine, const std::string& link,
                                       const std::shared_ptr<ProbeSlot>& slot, std::stop_token stop)>;
using WallClock = std::function<WallTime()>;

struct EngineOptions {
    std::optional<std::filesystem::path> data_dir;  // none: the user's data folder
    Clock* clock = nullptr;                         // none: the system's steady clock
    WallClock wall_clock;                           // none: the system's clock
    Timing timing;
    DownloadRunner download_runner;  // none: the HTTP download
    MediaRunner media_runner;        // none: video downloads fail with a clear message
    AdapterLister list_adapters;     // none: no adapter to combine, every download uses the shared client
    MediaProber media_prober;        // none: a probe reports that videos aren't available
    bool start_scheduler = true;
    // Test-only: runs on a download's thread right before its part file is moved to `target`; the
    // record on disk must already hold every byte and the name the file takes.
    std::function<void(const std::filesystem::path& target)> before_final_rename;
    // Test-only: runs on a download's thread right after its part file was moved into place and
    // before the record says Completed, the moment a crash must not lose.
    std::function<void()> after_final_rename;
};

class Engine {
public:
    // Everything the constructor needs; `create_engine` loads the state file to fill it.
    struct Parts {
        std::filesystem::path data_dir;
        std::string ipc_token;
        Persisted loaded;
        std::optional<std::string> load_notice;
        bool saving_allowed = true;
        EngineOptions options;
    };
    explicit Engine(Parts parts);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Fixed after construction.
    const std::filesystem::path data_dir;
    const std::string ipc_token;
    Clock& clock;
    const Timing timing;
    // The client of every request that is not bound to a chosen network.
    const std::shared_ptr<const HttpClient> http_client;
    const std::shared_ptr<RateLimiter> global_limiter;
    const DownloadRunner download_runner;
    const MediaRunner media_runner;
    const AdapterLister list_adapters;
    const MediaProber media_prober;
    const std::function<void(const std::filesystem::path& target)> before_final_rename;
    const std::function<void()> after_final_rename;
    WallTime wall_now() const { return wall_clock_(); }

    // The state group.
    std::mutex state_mutex;
    EngineState state;

    // Held by a fresh start from choosing its file's name to creating its part file, taken before
    // the state lock: the name is saved in between, and no other download may choose it meanwhile.
    std::mutex naming_mutex;

    // The jobs group.
    std::mutex jobs_mutex;
    std::map<std::uint64_t, RunningJob> jobs;
    std::mutex stopping_jobs_mutex;
    std::map<std::uint64_t, JobShared> stopping_jobs;
    std::atomic<std::uint64_t> job_generation{1};

    // Bytes received per network since start; entries are never removed.
    std::mutex network_counters_mutex;
    std::map<std::string, std::shared_ptr<std::atomic<std::uint64_t>>> network_counters;

    // Clients bound to the chosen adapters; a lock of its own, never held with the state lock.
    NetworkClientCache network_clients;

    // Saving: snapshots are numbered so an older one never replaces a newer file. Saving is off for
    // a run whose state file could not be read and could not be set aside either.
    std::atomic<std::uint64_t> save_generation{0};
    StateFile state_file;
    // Taken by savers that must wait until their changes are on disk (save_state_through).
    std::mutex urgent_save_mutex;
    const bool saving_enabled;

    // The window's redraw requests: installed once, then callable from any thread. `progress`
    // takes the periodic ticks that only move figures; without it they ask for a full redraw.
    void set_repaint(std::function<void()> repaint, std::function<void()> progress = {});
    void request_repaint();
    // Only figures moved (sizes, speeds, times left): a window that redraws on a timer of its own
    // while downloads run shows them with its next timed frame.
    void request_progress_repaint();

private:
    WallClock wall_clock_;
    std::mutex repaint_mutex_;
    std::atomic<bool> repaint_set_{false};
    std::function<void()> repaint_;
    std::function<void()> progress_repaint_;
};

class TaskRuntime;

struct EngineHandles {
    std::shared_ptr<Engine> engine;
    std::shared_ptr<TaskRuntime> runtime;
};

// Finds the data folder, loads and repairs the state, builds the runtime and starts the scheduler.
EngineHandles create_engine(EngineOptions options = {});

// The same with the state file already read from options.data_dir, for a start that reads it
// beside other work.
struct StateFileRead;
EngineHandles create_engine(EngineOptions options, StateFileRead state_read);

// 32 lower-case hexadecimal digits, new and unpredictable at every call.
std::string make_ipc_token();

}  // namespace qvn
