#pragma once
// A page's description from yt-dlp ("-J") turned into the quality choices the user picks from.

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "model/video_info.hpp"

namespace qvn {

using Json = nlohmann::json;

bool format_has_video(const Json& format);
bool format_has_audio(const Json& format);
bool format_is_audio_only(const Json& format);
// The height of the picture's shorter side, rounded to the 16:9 tier it belongs to.
std::optional<std::uint32_t> normalized_height(const Json& format);
bool format_fits_tier(std::uint32_t tier, const Json& format);

// Title, uploader, duration and options of a page from its JSON answer; `url` is the probed link.
VideoInfo video_info_from_answer(const std::string& url, const Json& answer);

}  // namespace qvn
