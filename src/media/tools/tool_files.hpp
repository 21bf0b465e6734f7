#pragma once
// The tools folder of the data folder and the names in it.

#include <cstdint>
#include <filesystem>

namespace qvn {

inline constexpr const char* kYtDlpName = "yt-dlp";
inline constexpr const char* kFfmpegName = "ffmpeg";
inline constexpr const char* kFfprobeName = "ffprobe";
inline constexpr const char* kYtDlpMarkerName = "yt-dlp.updated";
inline constexpr const char* kFfmpegArchiveName = "ffmpeg-download.zip";

std::filesystem::path tools_folder(const std::filesystem::path& data_dir);

// The file into which yt-dlp writes the final path of download `id`.
std::filesystem::path media_path_file(const std::filesystem::path& data_dir, std::uint64_t id);

// True when the file system has any entry at `path` (a dangling link included).
bool path_has_entry(const std::filesystem::path& path);

}  // namespace qvn
