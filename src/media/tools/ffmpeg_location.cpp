/*
 * Finds or installs a folder holding ffmpeg for a download. ensure_ffmpeg tries the tools folder
 * under the data directory, then the absolute PATH entries, and only then installs. To install, it
 * takes the tools folder's install lock, checks again, downloads the build archive while reporting
 * progress texts, extracts ffmpeg and ffprobe, and deletes the archive. The extraction runs on the
 * runtime's blocking pool when a runtime exists, and the caller waits for its result.
 */
#include "media/tools/ffmpeg_location.hpp"

#include <unistd.h>

#include <future>

#include <fmt/format.h>

#include "media/tools/ffmpeg_archive.hpp"
#include "media/tools/install_lock.hpp"
#include "media/tools/tool_download.hpp"
#include "media/tools/tool_files.hpp"
#include "platform/env_var.hpp"

namespace qvn {
namespace {

constexpr const char* kSettingUp = "Setting up ffmpeg (one-time)\u2026";

}  // namespace

// Walks the colon-separated entries in order. Setting pos to size + 1 after the last entry ends
// the loop, and the <= bound still visits a trailing empty entry. Example: "bin::/usr/bin:" yields
// "bin", "", "/usr/bin" and "", and only "/usr/bin" is looked at.
std::optional<std::filesystem::path> find_on_search_path(std::string_view path_text, std::string_view program) {
    std::size_t pos = 0;
    while (pos <= path_text.size()) {
        const auto colon = path_text.find(':', pos);
        const std::string_view entry =
            path_text.substr(pos, colon == std::string_view::npos ? std::string_view::npos : colon - pos);
        pos = colon == std::string_view::npos ? path_text.size() + 1 : colon + 1;
        // A relative entry (the empty one included) would depend on the current folder.
        if (entry.empty() || entry.front() != '/') continue;
        const std::filesystem::path folder{std::string(entry)};
        const std::filesystem::path candidate = folder / std::string(program);
        std::error_code error;
        // The error_code form keeps an unreadable entry from throwing; access tests execute
        // permission for this process.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return folder;
        }
    }
    return std::nullopt;
}

bool ffmpeg_installed(const std::filesystem::path& tools) {
    return path_has_entry(tools / kFfmpegName) && path_has_entry(tools / kFfprobeName);
}

Result<std::filesystem::path> ensure_ffmpeg(Engine& engine, const MediaServices& services,
                                            const ProgressSink& progress, std::stop_token stop) {
    const std::filesystem::path tools = tools_folder(engine.data_dir);
    if (ffmpeg_installed(tools)) return tools;
    if (auto path = environment_variable("PATH")) {
        // On the search path only ffmpeg itself is looked for.
        if (auto folder = find_on_search_path(*path, kFfmpegName)) return *folder;
    }

    std::error_code ignored;
    // Errors are ignored here; a folder that could not be made shows up in the lock or download
    // steps.
    std::filesystem::create_directories(tools, ignored);
    auto lock = wait_for_install_lock(tools / "ffmpeg.lock", engine.clock, services.config().install_poll, stop);
    // The outer optional is empty only when stop ended the wait.
    if (!lock) return fail("Couldn't download ffmpeg: cancelled");
    if (ffmpeg_installed(tools)) return tools;  // another run installed it meanwhile

    progress(kSettingUp);
    const std::filesystem::path archive = tools / kFfmpegArchiveName;
    ToolFileRequest request;
    request.url = services.config().ffmpeg_url;
    request.target = archive;
    // Reuses the engine client's settings but forces https and the configured certificate file.
    const HttpClient client = tool_http_client(*engine.http_client, services.config().ca_file);
    auto fetched = download_tool_file(
        client, request, [&](std::uint64_t percent) { progress(fmt::format("{} {}%", kSettingUp, percent)); }, stop);
    if (!fetched) return fail(fmt::format("Couldn't download ffmpeg: {}", fetched.error()));

    // The extraction blocks, so it runs on the runtime's pool when there is one.
    const std::vector<std::string> wanted{kFfmpegName, kFfprobeName};
    Result<void> extracted = [&]() -> Result<void> {
        auto runtime = services.runtime();
        if (!runtime) return extract_ffmpeg_archive(archive, tools, wanted);
        // The task copies archive, tools and wanted, so its inputs do not depend on this frame. If
        // the task is destroyed without running, the promise's destructor stores broken_promise
        // and get throws future_error.
        auto promise = std::make_shared<std::promise<Result<void>>>();
        auto future = promise->get_future();
        runtime->spawn_blocking([promise, archive, tools, wanted] {
            promise->set_value(extract_ffmpeg_archive(archive, tools, wanted));
        });
        try {
            return future.get();
        } catch (const std::future_error&) {
            return fail("the ffmpeg extraction did not run");  // the runtime was shutting down
        }
    }();
    if (!extracted) return fail(extracted.error());
    // The archive is removed only after a successful extraction; on failure it stays in the tools
    // folder.
    std::filesystem::remove(archive, ignored);
    return tools;
}

}  // namespace qvn
