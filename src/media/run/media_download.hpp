#pragma once
// One run of a video or audio download through yt-dlp.

#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>

#include "engine/engine.hpp"
#include "engine/job.hpp"
#include "media/media_services.hpp"
#include "media/run/progress_tracker.hpp"
#include "platform/processes/child_output.hpp"
#include "platform/result.hpp"

namespace qvn {

// Fetches download `id` with yt-dlp, keeping its record's progress, name and step text current and
// adding its bytes to the job's counter. The failure is a ready sentence for the user. A stop of
// the job kills yt-dlp and everything it started.
Result<void> run_media_download(Engine& engine, const MediaServices& services, const std::string& cookie_browser,
                                const JobShared& job, std::uint64_t id);

// Reads yt-dlp's output lines until the end and applies them to the record of `id`. Progress read
// after `stop` fired changes nothing: a download paused meanwhile stays Paused.
void follow_video_tool_output(Engine& engine, std::uint64_t id, const std::stop_token& stop, PipeLineReader& reader,
                              ProgressTracker& tracker, std::atomic<std::uint64_t>& received);


}  // namespace qvn
