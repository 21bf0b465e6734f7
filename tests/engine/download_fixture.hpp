#pragma once
// An engine without a scheduler on a temporary data folder, downloading from the local test
// server into a temporary folder, with back-off and file waits shortened to milliseconds.

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/download/http_download.hpp"
#include "engine/engine.hpp"
#include "engine/operations.hpp"
#include "engine/task_runtime.hpp"
#include "engine_harness.hpp"
#include "support/http_test_content.hpp"
#include "support/http_test_server.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {

class DownloadFixture : public ::testing::Test {
protected:
    DownloadFixture() { open_engine(); }
    ~DownloadFixture() override { close_engine(); }

    void open_engine(DownloadRunner runner = run_http_download) {
        EngineOptions options;
        options.data_dir = data.path();
        options.start_scheduler = false;
        options.download_runner = std::move(runner);
        options.timing.http.retry_base = std::chrono::milliseconds(1);
        options.timing.http.retry_cap = std::chrono::milliseconds(4);
        options.timing.http.file_retry_interval = std::chrono::milliseconds(1);
        auto handles = create_engine(std::move(options));
        engine = std::move(handles.engine);
        runtime = std::move(handles.runtime);
    }

    // Stops every task, saves the state and drops the engine, as the program's exit does.
    void close_engine() {
        if (!engine) return;
        runtime->shutdown();
        save_state(*engine);
        runtime.reset();
        engine.reset();
    }

    std::uint64_t add(const std::string& path, std::uint8_t connections, const std::string& name = "file.bin") {
        std::lock_guard lock(engine->state_mutex);
        Download download;
        download.id = engine->state.next_id++;
        download.url = server.url(path);
        download.file_name = name;
        download.dir = downloads.path();
        download.connections = connections;
        download.status = Status::Queued;
        engine->state.downloads.push_back(download);
        return download.id;
    }

    void start(std::uint64_t id) { start_download(engine, *runtime, id, false); }

    Download record(std::uint64_t id) {
        std::lock_guard lock(engine->state_mutex);
        const Download* download = engine->state.find(id);
        return download ? *download : Download{};
    }

    template <class F>
    void edit(std::uint64_t id, F change) {
        std::lock_guard lock(engine->state_mutex);
        change(*engine->state.find(id));
    }

    // Waits until the job has written its outcome.
    Download finished(std::uint64_t id) {
        EXPECT_TRUE(eventually(
            [&] {
                const Status status = record(id).status;
                return status == Status::Completed || status == Status::Failed;
            },
            std::chrono::seconds(60)));
        return record(id);
    }

    // Serves `route` at /file, downloads it as file.bin over `connections` and waits for the outcome.
    Download download(const RouteConfig& route, std::uint8_t connections) {
        server.route("/file", route);
        const std::uint64_t id = add("/file", connections);
        start(id);
        return finished(id);
    }

    bool job_ended(std::uint64_t id) {
        std::lock_guard lock(engine->jobs_mutex);
        return engine->jobs.count(id) == 0;
    }

    std::string file(const std::string& name) { return read_file(downloads / name); }

    // The first byte asked for by each logged request of `path`; nothing for one without Range.
    std::vector<std::optional<std::uint64_t>> range_starts(const std::string& path) {
        std::vector<std::optional<std::uint64_t>> starts;
        for (const RequestRecord& request : server.requests(path)) {
            const auto range = request.header("Range");
            if (!range || !range->starts_with("bytes=")) {
                starts.emplace_back();
                continue;
            }
            std::uint64_t start = 0;
            std::from_chars(range->data() + 6, range->data() + range->size(), start);
            starts.emplace_back(start);
        }
        return starts;
    }

    HttpTestServer server;
    TempDir data{"qvn-data"};
    TempDir downloads{"qvn-downloads"};
    std::shared_ptr<Engine> engine;
    std::shared_ptr<TaskRuntime> runtime;
};

}  // namespace qvn::test
