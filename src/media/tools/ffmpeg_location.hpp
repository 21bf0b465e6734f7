#pragma once
// A folder with ffmpeg for a download run: the tools folder, else the search path, else a
// one-time install into the tools folder.

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string_view>

#include "engine/engine.hpp"
#include "media/media_services.hpp"
#include "media/run/status_text.hpp"
#include "platform/result.hpp"

namespace qvn {

// The first absolute folder of a PATH text that holds `program` as an executable regular file.
std::optional<std::filesystem::path> find_on_search_path(std::string_view path_text, std::string_view program);

// True when the tools folder holds both ffmpeg and ffprobe.
bool ffmpeg_installed(const std::filesystem::path& tools);

Result<std::filesystem::path> ensure_ffmpeg(Engine& engine, const MediaServices& services,
                                            const ProgressSink& progress, std::stop_token stop);

}  // namespace qvn
