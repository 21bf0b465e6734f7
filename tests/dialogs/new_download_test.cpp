/*
 * Tests of how the dialog becomes downloads. downloads_to_add builds one spec per link.
 * apply_new_download_outcome writes the records into the engine state, shows the queue toast and
 * closes the dialog. Opening from a pending request fills the fields. The sign-in outcomes either
 * save a cookie browser or open Settings. Engine state is read under state_mutex.
 */
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/dialogs/new_download/added_downloads.hpp"

#include <gtest/gtest.h>

#include "engine/files/file_names.hpp"
#include "main_window/frame_fixture.hpp"
#include "ui/dialogs/download_naming.hpp"

namespace qvn {
namespace {

using test::FrameFixture;

// The records are copied under the lock, so the checks never read the list while the engine
// changes it.
std::vector<Download> downloads_of(FrameFixture& f) {
    std::lock_guard lock(f.harness.engine->state_mutex);
    return f.harness.engine->state.downloads;
}

// With start false, three links make three Queued records named from their URLs. The typed name is
// ignored, the toast counts 3, and the dialog closes.
TEST(NewDownload, ThreeLinksQueuedGiveThreeQueuedRecordsAndTheToast) {
    FrameFixture f;
    f.set_engine([](EngineState& s) { s.settings.download_dir = "/srv/dl"; });
    open_new_download_dialog(f.app, std::nullopt);
    f.app.new_download->link_text = "http://127.0.0.1:9/a.zip\nhttp://127.0.0.1:9/b.zip\nhttp://127.0.0.1:9/c.zip";
    f.app.new_download->file_name = "ignored.zip";
    NewDownloadOutcome outcome;
    outcome.links = link_lines(f.app.new_download->link_text);
    outcome.start = false;
    apply_new_download_outcome(f.app, outcome, f.now_value);
    const std::vector<Download> list = downloads_of(f);
    ASSERT_EQ(list.size(), 3u);
    const char* names[] = {"a.zip", "b.zip", "c.zip"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].status, Status::Queued);
        EXPECT_EQ(list[i].file_name, names[i]);
        EXPECT_EQ(list[i].dir, "/srv/dl");
    }
    ASSERT_TRUE(f.app.toast.has_value());
    EXPECT_EQ(f.app.toast->text, "Added 3 to the queue");
    EXPECT_FALSE(f.app.new_download.has_value());
}

TEST(NewDownload, SpecsPerLinkKind) {
    struct Case {
        const char* what;
        std::string links;
        std::string typed;
        std::optional<MediaSpec> choice;
        std::vector<std::optional<std::string>> names;
        std::vector<bool> media;
    };
    // The audio name "../up" and the video title with ':' and '/' test that the names are passed
    // through sanitize_file_name.
    MediaSpec audio;
    audio.mode = MediaMode::Audio;
    audio.title = "A: Song";
    audio.name = "../up";
    MediaSpec video;
    video.height = 1080;
    video.title = "Trip: Day 1/2";
    // A typed name applies only to a single link. A blank name gives nullopt, which leaves the
    // name to the engine. A typed path is sanitized into a plain name. A video page without a
    // choice is named after its host. A choice is named from its spec's name if set, otherwise its
    // title, plus ".m4a" or ".mp4".
    const Case cases[] = {
        {"one link with a typed name", "http://h/a.bin", "mine.bin", std::nullopt, {"mine.bin"}, {false}},
        {"one link with a blank name", "http://h/a.bin", "   ", std::nullopt, {std::nullopt}, {false}},
        {"two links ignore the typed name", "http://h/a.bin\nhttp://h/b.bin", "mine.bin", std::nullopt,
         {std::nullopt, std::nullopt}, {false, false}},
        {"a typed path stays in the folder", "http://h/a.bin", "../../x.bin", std::nullopt, {sanitize_file_name("../../x.bin")},
         {false}},
        {"a video page without a quality", "https://www.youtube.com/watch?v=1", "", std::nullopt,
         {"Video from youtube.com.mp4"}, {true}},
        {"a picked audio quality", "https://www.youtube.com/watch?v=1", "", audio, {sanitize_file_name("../up") + ".m4a"},
         {true}},
        {"a picked video quality is named from its title", "https://www.youtube.com/watch?v=1", "", video,
         {sanitize_file_name("Trip: Day 1/2") + ".mp4"}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDownloadDialog dialog;
        dialog.link_text = c.links;
        dialog.file_name = c.typed;
        // The spaces around the folder are trimmed, so every spec's folder is "/srv/dl".
        dialog.folder = "  /srv/dl  ";
        NewDownloadOutcome outcome;
        outcome.links = link_lines(c.links);
        outcome.start = true;
        if (c.choice) outcome.choice = QualityOption{*c.choice, std::nullopt, "label"};
        const std::vector<DownloadSpec> specs = downloads_to_add(dialog, outcome);
        ASSERT_EQ(specs.size(), c.names.size());
        for (std::size_t i = 0; i < specs.size(); ++i) {
            EXPECT_EQ(specs[i].file_name, c.names[i]);
            EXPECT_EQ(specs[i].media.has_value(), c.media[i]);
            EXPECT_EQ(specs[i].folder, "/srv/dl");
            EXPECT_TRUE(specs[i].start);
        }
        if (c.choice) {
            // A quality choice sets the category from its media mode, and any name it gives
            // contains no '/'.
            EXPECT_EQ(specs[0].category, static_cast<std::uint8_t>(media_category(c.choice->mode)));
            if (specs[0].media->name) {
                EXPECT_EQ(specs[0].media->name->find('/'), std::string::npos);
            }
        }
    }
}

// An empty source becomes "manual". The pdf link puts the folder in Documents, and connections and
// referrer come from the settings and the request. The clipboard is not read when the dialog
// opens. It is read on the first frame and not again within 500 ms.
TEST(NewDownload, OpeningFromARequestFillsTheFieldsAndReadsTheClipboardLater) {
    FrameFixture f;
    f.set_engine([](EngineState& s) {
        s.settings.download_dir = "/srv/dl";
        s.settings.category_folders = true;
        s.settings.connections = 5;
    });
    AddRequest r;
    r.url = "http://h/x.pdf";
    r.referrer = "http://h/";
    open_new_download_dialog(f.app, PendingRequest{r, ""});
    ASSERT_TRUE(f.app.new_download.has_value());
    EXPECT_EQ(f.app.new_download->source, "manual");
    EXPECT_EQ(f.app.new_download->folder, "/srv/dl/Documents");
    EXPECT_EQ(f.app.new_download->connections, 5);
    EXPECT_EQ(f.app.new_download->referrer, "http://h/");
    EXPECT_FALSE(f.app.new_download->clipboard_read_at.has_value());
    f.clipboard.link = "https://other/y.zip";
    f.frame();
    EXPECT_EQ(f.app.new_download->clipboard_link, "https://other/y.zip");
    EXPECT_EQ(f.clipboard.reads, 1);
    f.frame();  // within 500 ms: not read again
    EXPECT_EQ(f.clipboard.reads, 1);
}

// An outcome carrying a cookie browser saves it to the settings and to state.json, then empties
// last_probed_link and the probe result, so the next frame probes the same link again. An outcome
// with open_settings closes the dialog and switches to the Settings view.
TEST(NewDownload, SignInBrowserIsSavedAndTheProbeStartsAgain) {
    FrameFixture f;
    open_new_download_dialog(f.app, std::nullopt);
    f.app.new_download->last_probed_link = "https://www.youtube.com/watch?v=1";
    f.app.new_download->probe->store(VideoInfo{});
    NewDownloadOutcome outcome;
    outcome.cookie_browser = "firefox";
    apply_new_download_outcome(f.app, outcome, f.now_value);
    ASSERT_TRUE(f.app.new_download.has_value());
    EXPECT_TRUE(f.app.new_download->last_probed_link.empty());
    EXPECT_FALSE(f.app.new_download->probe->result().has_value());
    {
        std::lock_guard lock(f.harness.engine->state_mutex);
        EXPECT_EQ(f.harness.engine->state.settings.media_cookies_browser, "firefox");
    }
    EXPECT_TRUE(std::filesystem::exists(f.harness.folder / "state.json"));

    NewDownloadOutcome settings_link;
    settings_link.open_settings = true;
    apply_new_download_outcome(f.app, settings_link, f.now_value);
    EXPECT_FALSE(f.app.new_download.has_value());
    EXPECT_EQ(f.app.view, SidebarView::Settings);
}

}  // namespace
}  // namespace qvn
