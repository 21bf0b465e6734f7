/*
 * Makes yt-dlp available under the tools folder and keeps it current. ensure_video_tool fetches
 * the tool under an install lock when it is absent and writes the refresh marker; when the tool
 * exists and the marker is due, it starts a background self-update. update_video_engine runs the
 * update on request and leaves a one-line result in the engine's load notice. The marker file is
 * the state these share: both paths rewrite it, and ensure_video_tool reads it to decide whether a
 * refresh is due.
 */
#include "media/tools/video_tool.hpp"

#include <fmt/format.h>

#include "media/tools/executable_check.hpp"
#include "media/tools/install_lock.hpp"
#include "media/tools/tool_download.hpp"
#include "media/tools/tool_files.hpp"
#include "media/tools/tool_marker.hpp"
#include "media/tools/tool_run.hpp"
#include "media/unicode_text.hpp"
#include "model/text/utf8.hpp"
#include "platform/processes/child_run.hpp"
#include "platform/processes/child_process.hpp"

namespace qvn {
namespace {

constexpr const char* kSettingUp = "Setting up the video engine\u2026";

// Downloads from the configured URL through an HTTP client that uses the configured CA file, asks
// for mode 0755, and has the file pass the executable check; progress shows the percentage after
// the setup text.
Result<void> fetch_video_tool(Engine& engine, const MediaServices& services, const std::filesystem::path& tool,
                              const ProgressSink& progress, std::stop_token stop) {
    progress(kSettingUp);
    const HttpClient client = tool_http_client(*engine.http_client, services.config().ca_file);
    ToolFileRequest request;
    request.url = services.config().yt_dlp_url;
    request.target = tool;
    request.mode = 0755;
    request.check = [](const std::filesystem::path& file) { return check_tool_executable(file, true); };
    // Example: at 42 percent the sink gets "Setting up the video engine… 42%".
    return download_tool_file(
        client, request, [&](std::uint64_t percent) { progress(fmt::format("{} {}%", kSettingUp, percent)); }, stop);
}

}  // namespace

Result<std::filesystem::path> ensure_video_tool(Engine& engine, const MediaServices& services,
                                                const ProgressSink& progress, std::stop_token stop) {
    const std::filesystem::path tools = tools_folder(engine.data_dir);
    std::error_code ignored;
    // A creation error is ignored here and not reported by itself.
    std::filesystem::create_directories(tools, ignored);
    const std::filesystem::path tool = tools / kYtDlpName;
    const std::filesystem::path marker = tools / kYtDlpMarkerName;

    // Fast path without the lock: an existing entry, even a dangling link, means the tool is
    // there.
    if (!path_has_entry(tool)) {
        // Two first uses make one fetch: the second finds the tool once the first is done.
        auto lock = wait_for_install_lock(tools / "yt-dlp.lock", engine.clock, services.config().install_poll, stop);
        // No lock means the wait was stopped, which is reported as cancelled.
        if (!lock) return fail("Couldn't download yt-dlp: cancelled");
        // Checked again under the lock, since another caller may have fetched the tool while this
        // one waited.
        if (!path_has_entry(tool)) {
            if (auto fetched = fetch_video_tool(engine, services, tool, progress, stop); !fetched) {
                return fail(fmt::format("Couldn't download yt-dlp: {}", fetched.error()));
            }
            // A fresh fetch starts the refresh clock, so no update follows until kToolRefreshAge
            // has passed.
            write_tool_marker(marker, engine.wall_now());
        }
        // Also returned when another caller did the fetch during the wait.
        return tool;
    }

    // An existing tool is returned at once; the refresh runs only in the background and does not
    // delay the caller.
    if (tool_refresh_due(read_tool_marker(marker), engine.wall_now())) {
        // Rewritten first, so a caller a moment later starts no second update.
        write_tool_marker(marker, engine.wall_now());
        // Without a runtime no update runs, yet the marker is already rewritten, so the next try
        // waits another full period.
        if (auto runtime = services.runtime()) {
            // The path is captured by value, since the task may outlive this call.
            runtime->spawn([tool](std::stop_token task_stop) { self_update_video_tool(tool, task_stop); });
        }
    }
    return tool;
}

void self_update_video_tool(const std::filesystem::path& tool, std::stop_token stop) {
    (void)run_to_end(video_tool_command(tool, {"-U"}, false), std::nullopt, stop);
}

void update_video_engine(Engine& engine, const MediaServices& services, std::stop_token stop) {
    // The result text is built first and stored under the mutex only afterwards, so the child
    // processes run without the state lock held.
    const std::string text = [&]() -> std::string {
        // Fetches the tool when absent and discards its progress; if the marker is due, this also
        // spawns a background self-update before the run below.
        auto tool = ensure_video_tool(engine, services, [](std::string) {}, stop);
        if (!tool) return fmt::format("Couldn't update the video engine: {}", tool.error());
        // A Result error means the run itself failed; an empty error text is shown as cancelled.
        auto update = run_to_end(video_tool_command(*tool, {"-U"}), std::nullopt, stop);
        if (!update) {
            return fmt::format("Couldn't update the video engine: {}",
                               update.error().text.empty() ? "cancelled" : update.error().text);
        }
        // Rewritten after any finished run, a failing one included, so a failed manual update
        // still postpones the weekly refresh.
        write_tool_marker(tools_folder(engine.data_dir) / kYtDlpMarkerName, engine.wall_now());
        if (!update->status.success()) {
            // A failed update is no "Up to date": say why, from its last error line.
            std::string reason(trim_unicode_space(utf8::make_valid(update->err)));
            // Keeps the text from the last "ERROR" to the end of that line; for example "x\nERROR:
            // y\nz" gives "ERROR: y".
            if (const auto last_error = reason.rfind("ERROR"); last_error != std::string::npos) {
                reason = reason.substr(last_error);
                reason = reason.substr(0, reason.find('\n'));
            } else if (reason.empty()) {
                // The exit status becomes the reason only when standard error is empty.
                reason = "yt-dlp exited with " + describe_exit_status(update->status);
            }
            return fmt::format("Couldn't update the video engine: {}", trim_unicode_space(reason));
        }
        auto version = run_to_end(video_tool_command(*tool, {"--version"}), std::nullopt, stop);
        if (!version) {
            return fmt::format("Couldn't update the video engine: {}",
                               version.error().text.empty() ? "cancelled" : version.error().text);
        }
        const std::string version_text(trim_unicode_space(utf8::make_valid(version->out)));
        // "Updated" in the update's standard output decides between the two texts; either way the
        // version comes from the "--version" run.
        const bool updated = utf8::make_valid(update->out).find("Updated") != std::string::npos;
        return fmt::format("Video engine: {}", updated ? fmt::format("Updated to {}", version_text)
                                                       : fmt::format("Up to date ({})", version_text));
    }();
    {
        std::lock_guard lock(engine.state_mutex);
        engine.state.load_notice = text;
    }
    // The repaint request comes after the lock is released.
    engine.request_repaint();
}

void spawn_update_video_engine(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                               std::shared_ptr<const MediaServices> services) {
    // The engine and services are shared pointers captured by copy, which keeps both alive for the
    // task.
    runtime.spawn([engine, services = std::move(services)](std::stop_token stop) {
        update_video_engine(*engine, *services, stop);
    });
}

}  // namespace qvn
