// The Debian yt-dlp and ffmpeg against a local page: what a user's download does, offline.
#include <gtest/gtest.h>

#include <cstdlib>

#include "media/run/media_download.hpp"
#include "media/probe/media_probe.hpp"
#include "media_fixture.hpp"
#include "support/local_video_page.hpp"

namespace qvn {
namespace {

// Each test gets its own fixture: the real yt-dlp is linked into its tools folder with a marker
// stamped at the engine's current time, and a local page serves a known clip.
class RealTools : public ::testing::Test {
protected:
    void SetUp() override {
        QVN_REQUIRE_REAL_VIDEO_TOOLS();
        std::filesystem::create_symlink(test::kRealYtDlp, f.tools() / "yt-dlp");
        // A marker stamped now is not yet due for refresh.
        write_tool_marker(f.tools() / "yt-dlp.updated", f.engine->wall_now());
        page = test::serve_local_video_page(server, f.folder.path(), "/page.html");
        clip = page.clip;
    }

    // Records a media entry for the page in the given mode, passes its id back through the out
    // parameter and returns the download's result.
    Result<void> download(MediaMode mode, std::uint64_t& id) {
        MediaSpec spec;
        spec.mode = mode;
        id = f.add_media(spec, page.url);
        JobShared job;
        return run_media_download(*f.engine, *f.services, "", job, id);
    }

    test::MediaFixture f;
    test::HttpTestServer server;
    test::LocalVideoPage page;
    std::string clip;
};

TEST_F(RealTools, ProbeListsThePagesVideo) {
    auto slot = std::make_shared<ProbeSlot>();
    run_media_probe(page.url, slot, f.engine, *f.services, {});
    const auto info = slot->result();
    ASSERT_TRUE(info);
    ASSERT_FALSE(info->error) << *info->error;
    EXPECT_FALSE(info->title.empty());
    ASSERT_FALSE(info->options.empty());
    EXPECT_EQ(info->options.front().spec.mode, MediaMode::Video);
}

TEST_F(RealTools, AudioAndVideoDownloadsFinishWithTheFile) {
    // Both modes are expected to end as an .mp4 in the downloads folder. Its size must equal both
    // total and downloaded, and its bytes must equal the served clip. Removing the file keeps the
    // second mode from meeting the first mode's file.
    for (MediaMode mode : {MediaMode::Audio, MediaMode::Video}) {
        std::uint64_t id = 0;
        auto result = download(mode, id);
        ASSERT_TRUE(result) << result.error();
        const Download d = f.record(id);
        const auto file = d.dir / d.file_name;
        EXPECT_EQ(d.dir, f.downloads());
        EXPECT_EQ(file.extension(), ".mp4") << file;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(d.total, std::filesystem::file_size(file));
        EXPECT_EQ(d.downloaded, std::filesystem::file_size(file));
        EXPECT_EQ(test::read_file(file), clip);
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace qvn
