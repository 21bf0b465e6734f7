#pragma once
// One run of a video or audio download through yt-dlp.

#include <cstdint>
#include <string>

#include "engine/engine.hpp"
#include "engine/job.hpp"
#include "media/media_services.hpp"
#include "platform/result.hpp"

namespace qvn {

// Fetches download `id` with yt-dlp, keeping its record's progress, name and step text current and
// adding its bytes to the job's counter. The failure is a ready sentence for the user. A stop of
// the job kills yt-dlp and everything it started.
Result<void> run_media_download(Engine& engine, const MediaServices& services, const std::string& cookie_browser,
                                const JobShared& job, std::uint64_t id);


}  // namespace qvn
