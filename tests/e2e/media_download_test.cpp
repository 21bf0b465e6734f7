// A video page handed to the running instance is downloaded through the real yt-dlp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "media/tools/tool_marker.hpp"
#include "sandbox.hpp"
#include "support/local_video_page.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::Sandbox;

TEST(MediaDownloadProgram, AMediaAddRequestCompletesWithTheFinalFile) {
    QVN_REQUIRE_REAL_VIDEO_TOOLS();
    test::TempDir media;
    test::HttpTestServer server;
    // The page serves the clip from the temporary media folder; an empty clip would make the byte
    // comparison below prove nothing.
    const test::LocalVideoPage page = test::serve_local_video_page(server, media.path());
    const std::string& clip = page.clip;
    ASSERT_FALSE(clip.empty());

    Sandbox sandbox;
    // The system yt-dlp is linked into the data folder's tools folder, with a yt-dlp.updated
    // marker stamped with the current time beside it.
    const auto tools = sandbox.data() / "tools";
    std::filesystem::create_directories(tools);
    std::filesystem::create_symlink("/usr/bin/yt-dlp", tools / "yt-dlp");
    write_tool_marker(tools / "yt-dlp.updated", std::chrono::system_clock::now());

    auto instance = sandbox.start_instance();
    const std::string& url = page.url;
    EXPECT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"media", true}, {"silent", true}}), json({{"ok", true}}));

    json record;
    // Polls state.json every 100 ms for up to 90 s until the record for this url has left Queued,
    // Connecting and Downloading; any other status, a failure included, ends the wait and is
    // judged below.
    ASSERT_TRUE(test::wait_until(
        [&] {
            const json state = sandbox.saved_state();
            if (!state.is_object() || !state["downloads"].is_array()) return false;
            for (const json& d : state["downloads"]) {
                if (d.value("url", "") == url && d.value("status", "") != "Queued" &&
                    d.value("status", "") != "Connecting" && d.value("status", "") != "Downloading") {
                    record = d;
                    return true;
                }
            }
            return false;
        },
        std::chrono::seconds(90), std::chrono::milliseconds(100)))
        << sandbox.saved_state().dump();
    EXPECT_EQ(record["status"], "Completed") << record.dump();
    // The finished file is the record's dir joined with its file_name; its extension, its bytes
    // and both byte counts must match the served clip.
    const std::filesystem::path file =
        std::filesystem::path(record["dir"].get<std::string>()) / record["file_name"].get<std::string>();
    EXPECT_EQ(file.extension(), ".mp4") << record.dump();
    EXPECT_EQ(test::read_file(file), clip);
    EXPECT_EQ(record["total"], clip.size());
    EXPECT_EQ(record["downloaded"], clip.size());
}

}  // namespace
}  // namespace qvn
