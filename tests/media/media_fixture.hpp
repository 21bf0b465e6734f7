/*
 * The constructor builds MediaServices from a config, wires them into the engine options before
 * create_engine, and then hands the new runtime back to the services. The destructor shuts that
 * runtime down before any member is destroyed. Tests put records straight into engine state under
 * state_mutex with add_media and read copies back with record, so no lock is held while they
 * assert. The scenario and call-log files live in the tools folder next to the fake yt-dlp.
 */
#pragma once
// An engine on a temporary data folder with the video features wired in, the fake yt-dlp in its
// tools folder, and helpers to write the fake's scenario and read what it was called with.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "media/media_seams.hpp"
#include "media/media_services.hpp"
#include "media/tools/tool_files.hpp"
#include "media/tools/tool_marker.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {

// A https address on which nothing listens: tool downloads fail at once.
inline constexpr const char* kNowhere = "https://127.0.0.1:9/nothing";

// The 5 ms install_poll keeps waits for tool installs short in tests.
inline MediaConfig offline_config() {
    MediaConfig config;
    config.yt_dlp_url = kNowhere;
    config.ffmpeg_url = kNowhere;
    config.install_poll = std::chrono::milliseconds(5);
    return config;
}

struct MediaFixture {
    // With virtual_time the engine uses the fixture's FakeClock, whose sleeps() the probe tests
    // read back. start_scheduler false means queued records are only run when a test starts them.
    explicit MediaFixture(MediaConfig config = offline_config(), bool virtual_time = true) {
        services = std::make_shared<MediaServices>(std::move(config));
        EngineOptions options;
        options.data_dir = folder / "data";
        options.start_scheduler = false;
        if (virtual_time) options.clock = &clock;
        install_media_seams(options, services);
        auto handles = create_engine(std::move(options));
        engine = std::move(handles.engine);
        runtime = std::move(handles.runtime);
        // The runtime exists only after create_engine, so the services get it afterwards.
        services->attach_runtime(runtime);
        std::filesystem::create_directories(tools());
        std::filesystem::create_directories(downloads());
    }
    // Runs before any member is destroyed, so background jobs are ended while the engine and the
    // temporary folder still exist.
    ~MediaFixture() { runtime->shutdown(); }

    std::filesystem::path tools() const { return tools_folder(engine->data_dir); }
    std::filesystem::path downloads() const { return folder / "downloads"; }

    // The fake yt-dlp as the tools folder's yt-dlp, freshly refreshed.
    void install_fake_tool() {
        std::filesystem::copy_file(std::string(QVN_TEST_SUPPORT_DIR) + "/fake_yt_dlp.py", tools() / kYtDlpName,
                                   std::filesystem::copy_options::overwrite_existing);
        ::chmod((tools() / kYtDlpName).c_str(), 0755);
        // The marker is stamped with the engine's current wall time.
        write_tool_marker(tools() / kYtDlpMarkerName, engine->wall_now());
    }
    // Stand-ins for an installed ffmpeg, so no run looks further.
    void install_fake_ffmpeg() {
        // Empty files are enough, since only the presence of both programs is checked.
        write_file(tools() / kFfmpegName, "");
        write_file(tools() / kFfprobeName, "");
    }
    void scenario(const nlohmann::json& value) { write_file(tools() / "scenario.json", value.dump()); }

    std::vector<nlohmann::json> calls() const {
        std::vector<nlohmann::json> all;
        std::ifstream in(tools() / "calls.jsonl");
        // One JSON object per line; a malformed line makes parse throw.
        for (std::string line; std::getline(in, line);) all.push_back(nlohmann::json::parse(line));
        return all;
    }

    std::uint64_t add_media(MediaSpec spec, std::string url = "https://video.example/watch?v=1") {
        std::lock_guard lock(engine->state_mutex);
        Download download;
        // Takes next_id and advances it, so each added record gets a new id.
        download.id = engine->state.next_id++;
        download.url = std::move(url);
        // A placeholder name; a finished run replaces it with the tool's final file name.
        download.file_name = "Video from video.example";
        download.dir = downloads();
        download.status = Status::Queued;
        download.media = std::move(spec);
        engine->state.downloads.push_back(download);
        return download.id;
    }

    Download record(std::uint64_t id) {
        std::lock_guard lock(engine->state_mutex);
        Download* download = engine->state.find(id);
        // EXPECT_NE records a failure but does not return, so a missing id yields a default
        // Download.
        EXPECT_NE(download, nullptr);
        return download ? *download : Download{};
    }

    // Declared first, so it is destroyed last, after the runtime and engine that use it.
    TempDir folder{"qvn-media"};
    FakeClock clock;
    std::shared_ptr<MediaServices> services;
    std::shared_ptr<Engine> engine;
    std::shared_ptr<TaskRuntime> runtime;
};

}  // namespace qvn::test
