#pragma once
// The probe of a video page: yt-dlp's description of it ("-J") turned into title and qualities,
// published step by step in a ProbeSlot.

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>

#include "engine/engine.hpp"
#include "engine/new_downloads/probe_slot.hpp"
#include "media/media_services.hpp"
#include "media/probe/quality_options.hpp"
#include "platform/result.hpp"

namespace qvn {

// What the probe needs to publish a working status.
struct ProbeReporter {
    std::string link;
    std::shared_ptr<ProbeSlot> slot;
    std::shared_ptr<Engine> engine;
};

void set_probe_status(const ProbeReporter& reporter, std::string status);

// One run of "yt-dlp -J" within the configured limit; the failure is the error text to describe.
Result<Json> query_video_info(const std::filesystem::path& tool, const std::string& link,
                              const std::string& cookie_browser, std::chrono::milliseconds limit,
                              std::stop_token stop);

// The probe itself; failures are in the result's `error`.
VideoInfo probe_video_qualities(const ProbeReporter& reporter, const MediaServices& services, std::stop_token stop);

// The task body: probes, stores the result in the slot, asks for a repaint.
void run_media_probe(const std::string& link, const std::shared_ptr<ProbeSlot>& slot,
                     const std::shared_ptr<Engine>& engine, const MediaServices& services, std::stop_token stop);

}  // namespace qvn
