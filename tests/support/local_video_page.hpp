#pragma once
// A one-second clip made by the real ffmpeg, served on a local page that yt-dlp's generic
// extractor reads (`<video src="clip.mp4">`).

#include <filesystem>
#include <string>

#include "support/http_test_server.hpp"

namespace qvn::test {

inline constexpr const char* kRealYtDlp = "/usr/bin/yt-dlp";
inline constexpr const char* kRealFfmpeg = "/usr/bin/ffmpeg";

bool real_video_tools_present();

// Under `make test` (which installs both tools) a missing tool fails the test; elsewhere it skips.
#define QVN_REQUIRE_REAL_VIDEO_TOOLS()                                                                   \
    do {                                                                                                 \
        if (!::qvn::test::real_video_tools_present()) {                                                  \
            if (std::getenv("QVN_REQUIRE_REAL_TOOLS")) FAIL() << "yt-dlp or ffmpeg is not installed";     \
            GTEST_SKIP() << "yt-dlp or ffmpeg is not installed (scripts/install-deps installs them)";     \
        }                                                                                                \
    } while (0)

struct LocalVideoPage {
    std::string clip;  // the clip's bytes
    std::string url;   // the page's address
};

// Makes the clip in `folder` and serves the page at `path` and the clip beside it.
LocalVideoPage serve_local_video_page(HttpTestServer& server, const std::filesystem::path& folder,
                                      const std::string& path = "/watch.html");

}  // namespace qvn::test
