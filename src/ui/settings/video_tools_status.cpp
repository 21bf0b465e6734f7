/*
 * Words the video tools' state by checking for yt-dlp first, then ffmpeg, in the tools folder
 * under the data folder.
 */
#include "ui/settings/video_tools_status.hpp"

#include <sys/stat.h>

#include "media/tools/tool_files.hpp"

namespace qvn {

namespace {

bool metadata_readable(const std::filesystem::path& file) {
    // stat succeeds for any reachable existing path, directories included, and it follows symbolic
    // links.
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0;
}

}  // namespace

std::string_view video_tools_status(const std::filesystem::path& data_dir) {
    const std::filesystem::path tools = tools_folder(data_dir);
    if (!metadata_readable(tools / kYtDlpName)) return "Added automatically on first use";
    if (!metadata_readable(tools / kFfmpegName)) return "ffmpeg added on first 4K/MP3 download";
    return "Installed";
}

}  // namespace qvn
