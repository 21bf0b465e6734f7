#pragma once
// yt-dlp in the tools folder: fetched on first use, refreshed in the background once a week, and
// updated on request.

#include <filesystem>
#include <memory>
#include <stop_token>

#include "engine/engine.hpp"
#include "media/media_services.hpp"
#include "media/run/status_text.hpp"
#include "platform/result.hpp"

namespace qvn {

// The path of yt-dlp, ready to run, or the user's failure text.
Result<std::filesystem::path> ensure_video_tool(Engine& engine, const MediaServices& services,
                                                const ProgressSink& progress, std::stop_token stop);

// Runs the tool's own update ("-U") and waits for it; reports nothing.
void self_update_video_tool(const std::filesystem::path& tool, std::stop_token stop);

// "Update Now": updates the tool and leaves the result text in the engine's load notice.
void update_video_engine(Engine& engine, const MediaServices& services, std::stop_token stop);
void spawn_update_video_engine(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                               std::shared_ptr<const MediaServices> services);

}  // namespace qvn
