/*
 * Runs one media download. It copies what it needs from the record under the state lock and
 * ensures yt-dlp is installed, plus ffmpeg unless the mode is audio-only. It then starts yt-dlp
 * with both output pipes. Each stdout line becomes a record update, while a second thread collects
 * the error line from stderr. Cancelling the job kills yt-dlp's process group. After a successful
 * exit, the path yt-dlp printed into a per-download file names the saved file and gives its size.
 */
#include "media/run/media_download.hpp"

#include <filesystem>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "media/run/error_line.hpp"
#include "media/tools/ffmpeg_location.hpp"
#include "media/run/media_command.hpp"
#include "media/run/output_line.hpp"
#include "media/run/status_text.hpp"
#include "media/tools/tool_files.hpp"
#include "media/tools/tool_run.hpp"
#include "media/unicode_text.hpp"
#include "media/tools/video_tool.hpp"
#include "media/video_tool_errors.hpp"
#include "model/text/utf8.hpp"
#include "platform/processes/child_output.hpp"
#include "platform/files/whole_file.hpp"

namespace qvn {
namespace {

// Copies the fields under the lock, so the run never reads the record again while it may change.
// When there is no record, or it is not a media download, `failure` is set and nothing is
// returned.
std::optional<MediaRunSnapshot> take_snapshot(Engine& engine, std::uint64_t id, std::string& failure) {
    std::lock_guard lock(engine.state_mutex);
    const Download* download = engine.state.find(id);
    if (!download) {
        failure = "removed";
        return std::nullopt;
    }
    if (!download->media) {
        failure = "not a media download";
        return std::nullopt;
    }
    MediaRunSnapshot run;
    run.url = download->url;
    run.dir = download->dir;
    run.referrer = download->referrer;
    run.user_agent = download->user_agent;
    run.speed_limit = download->speed_limit;
    run.media = *download->media;
    run.settings_speed_limit_kib = engine.state.settings.speed_limit_kib;
    run.max_retries = engine.state.settings.max_retries;
    return run;
}

void apply_progress(Engine& engine, std::uint64_t id, const std::stop_token& stop, const ProgressUpdate& update) {
    std::lock_guard lock(engine.state_mutex);
    // A pause stops the job before it marks the record, under this lock: a line read after that
    // must not make a paused download look busy again, or Resume would take it for running.
    if (stop.stop_requested()) return;
    Download* download = engine.state.find(id);
    if (!download) return;
    // Any progress line marks the record as downloading with one connection and clears the step
    // text.
    download->status = Status::Downloading;
    download->status_text.reset();
    download->downloaded = update.overall;
    download->open_connections = 1;
    download->total = update.total;
}

// Takes the name yt-dlp announces, before the run has finished.
void apply_destination(Engine& engine, std::uint64_t id, std::string name) {
    std::lock_guard lock(engine.state_mutex);
    if (Download* download = engine.state.find(id)) download->file_name = std::move(name);
}

// Uses the last line after trailing newlines are stripped: "a.webm\nb.mp4\n" gives "b.mp4". An
// unreadable file or a blank last line gives nothing; earlier lines are not looked at.
std::optional<std::filesystem::path> final_path_from(const std::filesystem::path& path_file) {
    auto text = read_whole_file(path_file);
    if (!text) return std::nullopt;
    std::string_view content = *text;
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.remove_suffix(1);
    const auto newline = content.rfind('\n');
    std::string_view last = newline == std::string_view::npos ? content : content.substr(newline + 1);
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    last = trim_unicode_space(last);
    if (last.empty()) return std::nullopt;
    return std::filesystem::path(std::string(last));
}

void record_final_file(Engine& engine, std::uint64_t id, const std::optional<std::filesystem::path>& final_path) {
    std::optional<std::uint64_t> size;
    if (final_path) {
        std::error_code error;
        // The size is read before the lock is taken. If reading fails, the byte counts stay as
        // they were.
        const auto bytes = std::filesystem::file_size(*final_path, error);
        if (!error) size = bytes;
    }
    std::lock_guard lock(engine.state_mutex);
    Download* download = engine.state.find(id);
    if (!download) return;
    if (final_path) {
        if (final_path->has_filename()) download->file_name = final_path->filename().string();
        // The record follows the file to the folder and name yt-dlp actually used.
        if (final_path->has_parent_path()) download->dir = final_path->parent_path();
        if (size) {
            download->total = *size;
            download->downloaded = *size;
        }
    }
    // The step text is cleared even when no path was found.
    download->status_text.reset();
}

}  // namespace

// Interpretation stops at a line that is not UTF-8, but the pipe is drained so yt-dlp never
// blocks on it.
void follow_video_tool_output(Engine& engine, std::uint64_t id, const std::stop_token& stop, PipeLineReader& reader,
                              ProgressTracker& tracker, std::atomic<std::uint64_t>& received) {
    while (auto line = reader.next_line()) {
        if (!utf8::is_valid(*line)) break;
        // Each line is treated as progress, a destination or a step; any other meaning is ignored.
        std::visit(
            [&](auto&& meaning) {
                using T = std::decay_t<decltype(meaning)>;
                if constexpr (std::is_same_v<T, output_line::Progress>) {
                    const ProgressUpdate update = tracker.apply(meaning.fields);
                    // The job's received counter only grows, by what the tracker counts as new.
                    if (update.counter_growth > 0) received.fetch_add(update.counter_growth);
                    apply_progress(engine, id, stop, update);
                } else if constexpr (std::is_same_v<T, output_line::Destination>) {
                    apply_destination(engine, id, std::move(meaning.file_name));
                } else if constexpr (std::is_same_v<T, output_line::Step>) {
                    set_download_status_text(engine, id, std::move(meaning.text));
                }
            },
            interpret_output_line(*line));
    }
    // Draining keeps the pipe read to its end after a line that is not UTF-8.
    reader.drain();
}

Result<void> run_media_download(Engine& engine, const MediaServices& services, const std::string& cookie_browser,
                                const JobShared& job, std::uint64_t id) {
    // This one token stops the installs, the sleeps and yt-dlp itself.
    const std::stop_token stop = job.cancel.get_token();
    std::string failure;
    const auto run = take_snapshot(engine, id, failure);
    if (!run) return fail(failure);
    // The record's own address is checked here, since the run passes it to yt-dlp.
    if (!is_web_address(run->url)) return fail("This address can't be downloaded as a video (it must begin with http or https).");

    const ProgressSink progress = [&engine, id](std::string text) { set_download_status_text(engine, id, std::move(text)); };
    // Install progress shows as the record's status text.
    auto tool = ensure_video_tool(engine, services, progress, stop);
    if (!tool) return fail(tool.error());

    std::optional<std::filesystem::path> ffmpeg_folder;
    // Video uses ffmpeg if it can and goes on without it. MP3 fails without it, because conversion
    // needs it.
    if (run->media.mode != MediaMode::Audio) {
        auto ffmpeg = ensure_ffmpeg(engine, services, progress, stop);
        if (ffmpeg) {
            ffmpeg_folder = *ffmpeg;
        } else if (run->media.mode == MediaMode::Mp3) {
            return fail(ffmpeg.error());
        }
    }
    set_download_status_text(engine, id, "Starting\u2026");

    std::error_code folder_error;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(run->dir, folder_error);
    if (folder_error) return fail(folder_error.message());
    const std::filesystem::path path_file = media_path_file(engine.data_dir, id);
    std::error_code ignored;
    // Removing a file left from an earlier run means final_path_from reads only this run's path. A
    // missing file is ignored.
    std::filesystem::remove(path_file, ignored);

    auto child = ChildProcess::start(
        video_tool_command(*tool, build_download_arguments(*run, ffmpeg_folder, path_file, cookie_browser)));
    if (!child) return fail(fmt::format("Couldn't start yt-dlp: {}", child.error()));
    // Stopping the job ends yt-dlp and everything it started; the pipes then end by themselves.
    std::stop_callback kill_on_stop(stop, [&] { child->kill_group(); });

    // stderr is read on its own thread while this thread reads stdout, so neither pipe fills up
    // and stalls yt-dlp.
    PipeLineReader errors(child->take_stderr());
    std::string error_line;
    {
        // The jthread joins at the end of the block, so error_line is complete before it is read.
        std::jthread error_reader([&] { error_line = collect_error_line(errors); });
        PipeLineReader output(child->take_stdout());
        // The tracker starts from the option's estimated size.
        ProgressTracker tracker(run->media.est);
        follow_video_tool_output(engine, id, stop, output, tracker, *job.received);
    }
    // Waiting happens only after both pipes have ended.
    auto exit = child->wait();
    if (!exit) return fail(exit.error());
    if (!exit->success()) {
        // A described ERROR line is preferred; otherwise the exit status is reported.
        if (!error_line.empty()) return fail(describe_video_tool_error(error_line));
        return fail(fmt::format("yt-dlp exited with {}", describe_exit_status(*exit)));
    }

    // The path file is read only after a successful exit, then removed.
    const auto final_path = final_path_from(path_file);
    std::filesystem::remove(path_file, ignored);
    record_final_file(engine, id, final_path);
    return {};
}

}  // namespace qvn
