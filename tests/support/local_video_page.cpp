/*
 * Makes a one-second test clip with the real ffmpeg, then registers two routes on the HTTP test
 * server: an HTML page holding a video element, and the clip beside it. A failed ffmpeg start or
 * exit is recorded as a test failure, but the routes are still set with whatever the clip file
 * holds.
 */
#include "support/local_video_page.hpp"

#include <gtest/gtest.h>

#include "platform/processes/child_process.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {

bool real_video_tools_present() {
    return std::filesystem::exists(kRealYtDlp) && std::filesystem::exists(kRealFfmpeg);
}

LocalVideoPage serve_local_video_page(HttpTestServer& server, const std::filesystem::path& folder,
                                      const std::string& path) {
    const auto clip_file = folder / "clip.mp4";
    ChildCommand make_clip;
    make_clip.program = kRealFfmpeg;
    // A test pattern and a sine tone come from lavfi inputs, so no input file is needed; -y
    // overwrites a clip left from an earlier run.
    make_clip.arguments = {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=320x240:rate=10", "-f", "lavfi",
                           "-i", "sine=duration=1", "-c:v", "mpeg4", "-c:a", "aac", "-shortest", "-y",
                           clip_file.string()};
    make_clip.capture_output = false;
    auto maker = ChildProcess::start(make_clip);
    EXPECT_TRUE(maker) << (maker ? "" : maker.error());
    if (maker) {
        auto status = maker->wait();
        EXPECT_TRUE(status && status->success()) << "ffmpeg could not make the test clip";
    }

    LocalVideoPage page;
    page.clip = read_file(clip_file);
    RouteConfig html;
    html.body = "<html><head><title>Local clip</title></head><body><video src=\"clip.mp4\"></video></body></html>";
    html.extra_headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server.route(path, html);
    RouteConfig video;
    video.body = page.clip;
    video.extra_headers = {{"Content-Type", "video/mp4"}};
    // The clip route sits in the page's directory so the relative src resolves to it:
    // "/watch.html" gives "/clip.mp4" and "/a/b.html" gives "/a/clip.mp4"; with no slash, npos + 1
    // is 0 and the route is plain "clip.mp4".
    const auto slash = path.rfind('/');
    server.route(path.substr(0, slash + 1) + "clip.mp4", video);
    page.url = server.url(path);
    return page;
}

}  // namespace qvn::test
