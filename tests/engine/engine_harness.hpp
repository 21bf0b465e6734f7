#pragma once
// An engine on a temporary data folder, with a scripted download body and helpers to wait for
// what its tasks do.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {

// A door that a download body waits at until the test opens it (or, if asked, the job is stopped).
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        wake_.notify_all();
    }
    // Returns true when opened, false when `stop` ended the wait first.
    bool wait(std::stop_token stop = {}) {
        std::unique_lock lock(mutex_);
        return wake_.wait(lock, stop, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool open_ = false;
};

// An ordered log of what the download bodies did, safe from any thread.
class EventLog {
public:
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool contains(const std::string& event) const {
        const auto all = events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }
    std::ptrdiff_t position(const std::string& event) const {
        const auto all = events();
        return std::find(all.begin(), all.end(), event) - all.begin();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// Polls `condition` until it holds; the limit only keeps a broken test from hanging.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct EngineHarness {
    explicit EngineHarness(EngineOptions options = {}) {
        options.data_dir = folder.path();
        if (!options.download_runner) {
            // By default a body runs until its job is stopped.
            options.download_runner = [](Engine&, const JobShared& job, std::uint64_t, RateLimiter&) -> JobOutcome {
                Gate never;
                never.wait(job.cancel.get_token());
                return fail(make_cancelled_error());
            };
        }
        auto handles = create_engine(std::move(options));
        engine = std::move(handles.engine);
        runtime = std::move(handles.runtime);
    }
    ~EngineHarness() { runtime->shutdown(); }

    static EngineOptions without_scheduler() {
        EngineOptions options;
        options.start_scheduler = false;
        return options;
    }

    std::uint64_t add_record(Status status, std::string name = "file.bin") {
        std::lock_guard lock(engine->state_mutex);
        Download download;
        download.id = engine->state.next_id++;
        download.url = "http://127.0.0.1/" + name;
        download.file_name = std::move(name);
        download.dir = folder.path();
        download.status = status;
        engine->state.downloads.push_back(download);
        return download.id;
    }

    Download record(std::uint64_t id) {
        std::lock_guard lock(engine->state_mutex);
        Download* download = engine->state.find(id);
        EXPECT_NE(download, nullptr);
        return download ? *download : Download{};
    }

    template <class F>
    void edit(std::uint64_t id, F change) {
        std::lock_guard lock(engine->state_mutex);
        change(*engine->state.find(id));
    }

    Status status(std::uint64_t id) { return record(id).status; }

    bool has_job(std::uint64_t id) {
        std::lock_guard lock(engine->jobs_mutex);
        return engine->jobs.count(id) != 0;
    }

    bool dirty() {
        std::lock_guard lock(engine->state_mutex);
        return engine->state.dirty;
    }
    void clear_dirty() {
        std::lock_guard lock(engine->state_mutex);
        engine->state.dirty = false;
    }

    TempDir folder{"qvn-engine"};
    std::shared_ptr<Engine> engine;
    std::shared_ptr<TaskRuntime> runtime;
};

}  // namespace qvn::test
