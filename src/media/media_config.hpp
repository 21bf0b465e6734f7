#pragma once
// Where the video tools come from and the time limits of the tool runs. The defaults are the
// product's; tests point the endpoints at a local server with their own certificate authority.

#include <chrono>
#include <string>

namespace qvn {

struct MediaConfig {
    // The latest release of yt-dlp as one Linux executable.
    std::string yt_dlp_url = "https://github.com/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux";
    // A current 64-bit Linux GPL static build of ffmpeg, as an archive.
    std::string ffmpeg_url =
        "https://github.com/BtbN/FFmpeg-Builds/releases/download/latest/ffmpeg-master-latest-linux64-gpl.tar.xz";
    // Certificates trusted for the tool downloads; empty: the system's store.
    std::string ca_file;

    // A whole page probe, from start to exit.
    std::chrono::milliseconds probe_limit{45'000};
    // Before probe attempt n (2 to 5): base + n x step.
    std::chrono::milliseconds probe_retry_base{2'000};
    std::chrono::milliseconds probe_retry_step{1'000};
    // How often a caller waiting for another's tool install looks again.
    std::chrono::milliseconds install_poll{50};
};

}  // namespace qvn
