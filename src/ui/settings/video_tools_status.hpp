#pragma once
// The state of the video tools in the data folder's tools folder, as the Video & Audio card
// words it.

#include <filesystem>
#include <string_view>

namespace qvn {

// "Added automatically on first use" without yt-dlp, "ffmpeg added on first 4K/MP3 download"
// with yt-dlp but without ffmpeg, else "Installed". A file counts when its metadata can be read.
std::string_view video_tools_status(const std::filesystem::path& data_dir);

inline constexpr std::string_view kCheckingVideoEngine = "Checking for a newer video engine\u2026";

}  // namespace qvn
