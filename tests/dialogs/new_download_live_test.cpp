// The New Download window against the local test server and the fake video tool: what a real
// link check and a real probe show, and the records "Download" and "Add to Queue" make.

#include <gtest/gtest.h>

#include "engine/operations.hpp"
#include "media/media_fixture.hpp"
#include "support/fake_desktop_services.hpp"
#include "support/fake_native_window.hpp"
#include "support/http_test_server.hpp"
#include "support/wait_until.hpp"
#include "ui/dialogs/new_download/new_download_rules.hpp"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/window/headless_ui.hpp"
#include "ui/window/input_keys.hpp"
#include "ui/main_window/main_frame.hpp"
#include "main_window/app_fixture.hpp"

namespace qvn {
namespace {

using nlohmann::json;

// The main window on an engine with the video features and the fake tool, probing for real.
struct LiveDialog {
    // The members are built in declaration order: media and now come before app, so make_main_app
    // receives a ready engine and clock. Reordering the members would break this.
    LiveDialog() : media(test::offline_config(), false), app(make_main_app(media.engine, media.runtime, {}, now)) {
        media.install_fake_tool();
        // The services reach the real probe and link-check spawns against the fixture's engine and
        // runtime. Only the clock and the browser list are fixed.
        services.now = [this] { return now; };
        services.start_media_probe = [this](const std::string& url, std::shared_ptr<ProbeSlot> slot) {
            spawn_media_probe(media.engine, *media.runtime, url, std::move(slot));
        };
        services.start_link_check = [this](LinkCheckRequest request, std::shared_ptr<LinkCheckSlot> slot) {
            spawn_link_check(media.engine, *media.runtime, std::move(request), std::move(slot));
        };
        services.detect_browsers = [] { return std::vector<InstalledBrowser>{}; };
        // download_dir is set under the state lock, so every record lands in the fixture's
        // downloads folder.
        std::lock_guard lock(media.engine->state_mutex);
        media.engine->state.settings.download_dir = media.downloads();
    }
    // Each frame moves the clock on by 20 ms and then draws the main window once through the
    // headless UI.
    void frame() {
        now += std::chrono::milliseconds(20);
        ui.bare_frame([&] { update_main_window(app, services, false); });
    }
    // The records are copied under the lock, so the checks read a stable list while workers run.
    std::vector<Download> downloads() {
        std::lock_guard lock(media.engine->state_mutex);
        return media.engine->state.downloads;
    }

    test::MediaFixture media;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1000);
    test::FakeNativeWindow window;
    test::FakeDesktopServices desktop;
    test::FakeClipboard clipboard;
    FrameServices services{window, desktop, clipboard};
    MainApp app;
    HeadlessUi ui{kMainWindowDisplay};
};

// The link check runs against the local server. 1536 × 1024 bytes shows as "1.5 MB", resumable.
// The 5000-byte route serves no ranges: 5000 / 1024 ≈ 4.88 shows as "4.9 KB", single connection.
// An unknown route gives a non-empty line in the danger tone.
TEST(NewDownloadLive, FileLinkShowsItsSizeAndWhetherItResumes) {
    test::HttpTestServer server;
    server.route("/report.pdf", test::RouteConfig{.size = 1536 * 1024});
    test::RouteConfig no_ranges;
    no_ranges.size = 5000;
    no_ranges.ranges = false;
    server.route("/stream.bin", no_ranges);
    struct Case {
        std::string link;
        std::string status;
    };
    const Case cases[] = {
        {server.url("/report.pdf"), "1.5 MB \u00b7 Resumable, multi-connection"},
        {server.url("/stream.bin"), "4.9 KB \u00b7 Single connection, can't resume"},
        {server.url("/missing"), ""},  // an error text, in the danger colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        LiveDialog d;
        open_new_download_dialog(d.app, std::nullopt);
        d.app.new_download->link_text = c.link;
        d.frame();
        // Before the worker stores its result, the line reads "Checking link…".
        EXPECT_EQ(link_status_line(link_result(*d.app.new_download, c.link)).text, "Checking link\u2026");
        // The worker fills the slot on its own thread. One more frame is needed after that for the
        // dialog to show the result.
        ASSERT_TRUE(test::wait_until([&] { return d.app.new_download->link_check->result().has_value(); }));
        d.frame();
        const StatusLine line = link_status_line(link_result(*d.app.new_download, c.link));
        if (c.status.empty()) {
            EXPECT_EQ(line.tone, StatusTone::Danger);
            EXPECT_FALSE(line.text.empty());
        } else {
            EXPECT_EQ(line.text, c.status);
        }
    }
}

TEST(NewDownloadLive, VideoPageShowsTitleLengthAndQualitiesAndDownloadAddsIt) {
    LiveDialog d;
    // The scenario is what the fake tool reports: a duration of 3725 s and one 720-high avc
    // format.
    d.media.scenario({{"probe", json::array({{{"json",
                                               {{"title", "A clip"},
                                                {"channel", "Someone"},
                                                {"duration", 3725},
                                                {"formats", json::array({{{"height", 720}, {"vcodec", "avc"}}})}}}}})}});
    const std::string link = "https://www.youtube.com/watch?v=abc";
    open_new_download_dialog(d.app, std::nullopt);
    d.app.new_download->link_text = link;
    d.frame();
    // The test waits for a result with no status, which means the probe has finished, not just
    // reported progress.
    ASSERT_TRUE(test::wait_until([&] {
        const std::optional<VideoInfo> info = d.app.new_download->probe->result();
        return info && !info->status;
    }));
    d.frame();
    const std::optional<VideoInfo> info = probe_result(*d.app.new_download, link);
    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(info->error) << *info->error;
    EXPECT_EQ(info->title, "A clip");
    // 3725 s is 1 h 2 min 5 s, joined to the channel with " · ".
    EXPECT_EQ(uploader_and_length(*info), "Someone \u00b7 1:02:05");
    ASSERT_FALSE(info->options.empty());
    EXPECT_EQ(info->options[0].label, "720p");

    d.ui.press_key(kKeyEnter, true);
    d.frame();
    const std::vector<Download> list = d.downloads();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].url, link);
    EXPECT_EQ(list[0].file_name, "A clip.mp4") << "named from the video's title";
    EXPECT_EQ(list[0].category, Category::Video);
    ASSERT_TRUE(list[0].media.has_value());
    EXPECT_EQ(list[0].media->mode, MediaMode::Video);
    EXPECT_EQ(list[0].media->height, 720u);
    EXPECT_EQ(list[0].media->title, "A clip");
    // Enter means Download, which starts at once, so the record is not left Queued and the dialog
    // closes.
    EXPECT_NE(list[0].status, Status::Queued) << "Download starts at once";
    EXPECT_FALSE(d.app.new_download.has_value());
}

// The outcome is applied directly with start false, as Add to Queue would do. The record carries
// the trimmed typed name, the connection count and the request's referrer, cookies and user agent.
TEST(NewDownloadLive, AddToQueueMakesQueuedRecordsWithTheDialogsFields) {
    test::HttpTestServer server;
    server.route("/a.zip", test::RouteConfig{.size = 100});
    LiveDialog d;
    AddRequest request;
    request.url = server.url("/a.zip");
    request.referrer = "http://example.org/page";
    request.cookies = "k=v";
    request.user_agent = "Agent/1";
    open_new_download_dialog(d.app, PendingRequest{request, "browser"});
    // The surrounding spaces are trimmed, so the record is named "renamed.zip".
    d.app.new_download->file_name = "  renamed.zip ";
    d.app.new_download->connections = 3;
    d.frame();
    NewDownloadOutcome outcome;
    outcome.links = {request.url};
    outcome.start = false;
    apply_new_download_outcome(d.app, outcome, d.now);
    const std::vector<Download> list = d.downloads();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].status, Status::Queued);
    EXPECT_EQ(list[0].file_name, "renamed.zip");
    EXPECT_EQ(list[0].connections, 3);
    EXPECT_EQ(list[0].referrer, "http://example.org/page");
    EXPECT_EQ(list[0].cookies, "k=v");
    EXPECT_EQ(list[0].user_agent, "Agent/1");
    EXPECT_EQ(list[0].dir, d.media.downloads());
    ASSERT_TRUE(d.app.toast.has_value());
    EXPECT_EQ(d.app.toast->text, "Added 1 to the queue");
}

}  // namespace
}  // namespace qvn
