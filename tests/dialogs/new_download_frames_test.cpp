// The New Download window frame by frame, as the main window draws it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialog_fixture.hpp"
#include "engine/job_task.hpp"
#include "ui/layout/dialog_layout.hpp"
#include "ui/widgets/wheel_scroll.hpp"

namespace qvn {
namespace {

using test::DialogFixture;

constexpr const char* kVideoPage = "https://www.youtube.com/watch?v=abc";

// The shortcut opens an empty dialog with source "manual". With no link, nothing is checked or
// probed even after a second. Enter and a click on the disabled Download pill both leave the
// dialog open and add nothing.
TEST(NewDownloadFrames, EmptyDialogStartsNothingAndCannotAdd) {
    DialogFixture f;
    f.set_engine([](EngineState& s) {
        s.settings.download_dir = "/srv/dl";
        s.settings.category_folders = true;
    });
    // A first frame runs before the key press, so the shortcut lands on a window that has already
    // been drawn.
    f.frame();
    f.ui.press_key(kKeyN, true);
    f.frame();
    ASSERT_TRUE(f.app.new_download.has_value());
    EXPECT_EQ(f.dialog().source, "manual");
    // With category_folders on, the folder is download_dir plus the category's name. An empty box
    // falls to Other, so "/srv/dl" gives "/srv/dl/Other".
    EXPECT_EQ(f.dialog().folder, "/srv/dl/Other");
    EXPECT_STREQ(new_download_title(f.dialog(), f.mode()), "New Download");
    f.frame_after(1000);
    EXPECT_TRUE(f.dialog().last_checked_link.empty());
    EXPECT_TRUE(f.probes.empty());
    f.ui.press_key(kKeyEnter, true);
    f.frame();
    EXPECT_TRUE(f.app.new_download.has_value());
    EXPECT_TRUE(f.downloads().empty());
    // The disabled buttons ignore clicks.
    const std::optional<Vec2> download = f.find_item("Download", 10.0f);
    ASSERT_TRUE(download.has_value());
    f.click(*download);
    EXPECT_TRUE(f.app.new_download.has_value());
    EXPECT_TRUE(f.downloads().empty());
}

TEST(NewDownloadFrames, WordsBeforeTheAddressAreNoLink) {
    DialogFixture f;
    f.open_with("get this http://127.0.0.1:9/a.zip");
    f.frame_after(1000);
    EXPECT_TRUE(f.mode().links.empty());
    EXPECT_TRUE(f.dialog().last_checked_link.empty());
    f.ui.press_key(kKeyEnter, true);
    f.frame();
    EXPECT_TRUE(f.downloads().empty());
}

// The link check waits out a debounce measured from last_edit. At 450 ms after the edit it has not
// started; at 451 ms it has. Once started for a link, the same slot stays in place a second later,
// so an unchanged link is not checked twice.
TEST(NewDownloadFrames, CheckStartsOncePerLinkAfterTheDebounce) {
    DialogFixture f;
    open_new_download_dialog(f.app, std::nullopt);
    f.frame();
    f.dialog().link_text = "http://127.0.0.1:9/a.zip";
    // Setting last_edit to the fixture's clock stands for a keystroke at this instant, which
    // starts the debounce.
    f.dialog().last_edit = f.now_value;  // as a keystroke now
    f.frame_after(450);
    EXPECT_TRUE(f.dialog().last_checked_link.empty()) << "450 ms after the edit is still the debounce";
    f.frame_after(1);
    EXPECT_EQ(f.dialog().last_checked_link, "http://127.0.0.1:9/a.zip");
    // The slot pointer is kept so the later comparison can prove that no new check replaced it.
    const std::shared_ptr<LinkCheckSlot> first_slot = f.dialog().link_check;
    f.frame_after(1000);
    EXPECT_EQ(f.dialog().link_check, first_slot);

    // Ticking the video box turns the same link into a probe, once.
    f.dialog().media = true;
    f.frame_after(10);
    f.frame_after(10);
    EXPECT_EQ(f.probes, std::vector<std::string>{"http://127.0.0.1:9/a.zip"});
    EXPECT_STREQ(new_download_title(f.dialog(), f.mode()), "Download Video or Audio");
}

// With two links neither a link check nor a probe runs, even though one link is a video page. The
// category face reads "Automatic" because each link gets its own category.
TEST(NewDownloadFrames, TwoLinksOneAVideoPageQueueAPlainAndABestVideoDownload) {
    DialogFixture f;
    f.set_engine([](EngineState& s) { s.settings.download_dir = "/srv/dl"; });
    AddRequest request;
    request.url = std::string("http://127.0.0.1:9/notes.pdf\n") + kVideoPage;
    open_new_download_dialog(f.app, PendingRequest{request, "clipboard"});
    f.frame_after(1000);
    EXPECT_STREQ(new_download_title(f.dialog(), f.mode()), "Download Copied Link");
    EXPECT_TRUE(f.dialog().last_checked_link.empty());
    EXPECT_TRUE(f.probes.empty());
    EXPECT_EQ(category_face(f.dialog().category, Category::Other, f.mode().links.size()), "Automatic");

    // The Add to Queue pill is found at the Download pill's width plus 18 points.
    ASSERT_TRUE(f.click_item("Add to Queue", pill_width("Download", true, 28.0f) + 18.0f));
    const std::vector<Download> list = f.downloads();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].file_name, "notes.pdf");
    EXPECT_FALSE(list[0].media.has_value());
    // A video page added without a picked quality is named after its host, with the Video mode and
    // the Video category.
    EXPECT_EQ(list[1].file_name, "Video from youtube.com.mp4");
    ASSERT_TRUE(list[1].media.has_value());
    EXPECT_EQ(list[1].media->mode, MediaMode::Video);
    EXPECT_EQ(list[1].category, Category::Video);
    for (const Download& d : list) {
        EXPECT_EQ(d.status, Status::Queued);
        // category_folders is off here, so every record goes straight into download_dir.
        EXPECT_EQ(d.dir, "/srv/dl");
    }
    ASSERT_TRUE(f.app.toast.has_value());
    EXPECT_EQ(f.app.toast->text, "Added 2 to the queue");
    EXPECT_FALSE(f.app.new_download.has_value());
}

// The blank line and "not a link" are skipped, which leaves three links. With more than one link
// the typed name is ignored and each record takes the name from its URL. Enter means Download,
// which starts at once, so no queue toast appears.
TEST(NewDownloadFrames, ABatchAddsOneDownloadPerLinkAndIgnoresTheTypedName) {
    DialogFixture f;
    f.open_with("http://127.0.0.1:9/a.zip\n  \nhttp://127.0.0.1:9/b.zip\nnot a link\nhttp://127.0.0.1:9/c.zip");
    f.dialog().file_name = "mine.zip";
    f.frame();
    f.ui.press_key(kKeyEnter, true);
    f.frame();
    const std::vector<Download> list = f.downloads();
    ASSERT_EQ(list.size(), 3u);
    const char* names[] = {"a.zip", "b.zip", "c.zip"};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(list[i].file_name, names[i]);
    EXPECT_FALSE(f.app.toast.has_value()) << "Download starts at once: no queue toast";
    EXPECT_FALSE(f.app.new_download.has_value());
}

// Paste adds the clipboard link as a new line after the existing text. It also sets last_edit to
// now, which restarts the debounce. The Paste pill then disappears because its link is already in
// the box.
TEST(NewDownloadFrames, PasteAppendsTheClipboardLinkOnce) {
    DialogFixture f;
    f.clipboard.link = "http://127.0.0.1:9/b.zip";
    f.open_with("http://127.0.0.1:9/a.zip");
    f.frame();
    ASSERT_TRUE(f.click_item("Paste", 10.0f));
    EXPECT_EQ(f.dialog().link_text, "http://127.0.0.1:9/a.zip\nhttp://127.0.0.1:9/b.zip");
    EXPECT_EQ(f.dialog().last_edit, f.now_value);
    EXPECT_FALSE(f.find_item("Paste", 10.0f).has_value()) << "the link is now a line of the box";
}

// The link box, full of links, scrolls by the program's wheel step like every other scroll area.
TEST(NewDownloadFrames, TheLinkBoxScrollsByTheWheelStep) {
    DialogFixture f;
    std::string links;
    // Forty lines give the box far more content than it can show.
    for (int i = 0; i < 40; ++i) links += "https://example.com/file-" + std::to_string(i) + ".zip\n";
    f.open_with(links);
    for (int i = 0; i < 4; ++i) f.frame();  // the dialog fits itself to its content
    ImGuiWindow* box = nullptr;
    // The link box is the active ImGui child window whose name contains "##links"; if several
    // match, the last one wins.
    for (ImGuiWindow* window : GImGui->Windows) {
        if (window->Active && std::string_view(window->Name).find("##links") != std::string_view::npos) box = window;
    }
    ASSERT_NE(box, nullptr);
    // The scroll range must exceed two wheel steps, so that one step down is not cut short by the
    // range's end.
    ASSERT_GT(box->ScrollMax.y, 2.0f * kWheelStepPoints);
    f.ui.move_mouse({box->Pos.x + box->Size.x / 2.0f, box->Pos.y + box->Size.y / 2.0f});
    f.frame();
    // A wheel delta of -1 scrolls down by exactly one step. Two frames pass before the check, and
    // then +1 returns the box to the top.
    f.ui.scroll_wheel(-1.0f);
    f.frame();
    f.frame();
    EXPECT_FLOAT_EQ(box->Scroll.y, kWheelStepPoints);
    f.ui.scroll_wheel(1.0f);
    f.frame();
    f.frame();
    EXPECT_FLOAT_EQ(box->Scroll.y, 0.0f);
}

// With category_folders on, a video page puts the folder in Video and starts one probe. Enter adds
// nothing until the probe has reported qualities.
TEST(NewDownloadFrames, ProbeStatusesThenQualitiesEnableDownload) {
    DialogFixture f;
    f.set_engine([](EngineState& s) {
        s.settings.download_dir = "/srv/dl";
        s.settings.category_folders = true;
    });
    f.open_with(kVideoPage);
    f.frame();
    ASSERT_EQ(f.probes, std::vector<std::string>{kVideoPage});
    EXPECT_EQ(f.dialog().folder, "/srv/dl/Video");
    f.ui.press_key(kKeyEnter, true);
    f.frame();
    EXPECT_TRUE(f.downloads().empty()) << "no qualities yet";

    // A probe result with a status text is still in progress, so Enter stays disabled.
    VideoInfo working{.url = kVideoPage, .title = {}, .uploader = {}, .duration = {}, .options = {}, .status = "Getting the video tool\u2026", .error = {}};
    f.probe_slot->store(working);
    f.frame();
    f.ui.press_key(kKeyEnter, true);
    f.frame();
    EXPECT_TRUE(f.downloads().empty());

    VideoInfo done;
    done.url = kVideoPage;
    done.title = "A clip";
    for (MediaMode mode : {MediaMode::Video, MediaMode::Mp3}) {
        QualityOption option;
        option.spec.mode = mode;
        option.spec.title = "A clip";
        option.label = mode == MediaMode::Video ? "720p" : "MP3";
        done.options.push_back(option);
    }
    f.probe_slot->store(done);
    // The options were pushed as Video then Mp3, so index 1 is the MP3 entry, and the audio choice
    // moves the folder to Music.
    f.dialog().quality = 1;  // the MP3 entry moves the folder to Music
    f.frame();
    EXPECT_EQ(f.dialog().folder, "/srv/dl/Music");
    f.ui.press_key(kKeyEnter, true);
    f.frame();
    const std::vector<Download> list = f.downloads();
    ASSERT_EQ(list.size(), 1u);
    // The name comes from the option's title plus the audio extension: "A clip" becomes "A
    // clip.mp3".
    EXPECT_EQ(list[0].file_name, "A clip.mp3") << "named from the picked video's title";
    EXPECT_EQ(list[0].category, Category::Music);
    ASSERT_TRUE(list[0].media.has_value());
    EXPECT_EQ(list[0].media->mode, MediaMode::Mp3);
    EXPECT_EQ(list[0].dir, "/srv/dl/Music");
}

// The stored result is for a different URL than the one in the box, so it is ignored and Enter
// adds nothing, even though that result holds an option.
TEST(NewDownloadFrames, ALateResultOfAnotherLinkNeverShows) {
    DialogFixture f;
    f.open_with(kVideoPage);
    f.frame();
    VideoInfo other;
    other.url = "https://www.youtube.com/watch?v=old";
    other.title = "Old";
    other.options.push_back(QualityOption{});
    f.probe_slot->store(other);
    f.ui.press_key(kKeyEnter, true);
    f.frame();
    EXPECT_TRUE(f.downloads().empty());
}

// The folder follows the category until the user picks one. After a folder is picked, a later
// server name of another kind leaves it where it is.
TEST(NewDownloadFrames, TypedFolderStopsFollowingTheCategory) {
    DialogFixture f;
    f.set_engine([](EngineState& s) {
        s.settings.download_dir = "/srv/dl";
        s.settings.category_folders = true;
    });
    f.open_with("http://127.0.0.1:9/get?id=1");
    f.frame();
    // The URL has no extension, so the server's name "tune.mp3" decides the category, Music.
    f.dialog().link_check->store(LinkInfo{.size = 10, .url = "http://127.0.0.1:9/get?id=1", .name = "tune.mp3", .error = {}, .resumable = true});
    f.frame();
    EXPECT_EQ(f.dialog().folder, "/srv/dl/Music") << "the folder follows the server's name";
    // Storing into folder_choice stands for the folder picker's answer. The next frame copies it
    // into folder and sets folder_chosen.
    f.dialog().folder_choice->store("/mine");  // as the folder picker answers
    f.frame();
    EXPECT_EQ(f.dialog().folder, "/mine");
    EXPECT_TRUE(f.dialog().folder_chosen);
    f.dialog().link_check->store(LinkInfo{.size = 10, .url = "http://127.0.0.1:9/get?id=1", .name = "clip.mp4", .error = {}, .resumable = true});
    f.frame();
    EXPECT_EQ(f.dialog().folder, "/mine");
}

// When the probe fails with the sign-in message, the dialog offers a pill built from the installed
// browsers. If no browser is installed, it offers Open Settings instead. The browser list is
// looked up only once across frames.
TEST(NewDownloadFrames, SignInFailureOffersTheInstalledBrowsersAndProbesAgain) {
    struct Case {
        const char* what;
        std::vector<InstalledBrowser> browsers;
        const char* button;
        std::string stored;  // empty: the button opens the Settings view
    };
    const Case cases[] = {
        {"Firefox installed", {{BrowserKind::Firefox, "/usr/bin/firefox"}}, "Use Firefox", "firefox"},
        {"no browser installed", {}, "Open Settings", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogFixture f;
        f.browsers = c.browsers;
        f.open_with(kVideoPage);
        f.frame();
        ASSERT_EQ(f.probes.size(), 1u);
        VideoInfo failed;
        failed.url = kVideoPage;
        failed.error = std::string(kSignInMessage);
        f.probe_slot->store(failed);
        f.frame();
        f.frame();
        EXPECT_EQ(f.browser_lookups, 1) << "looked up once, not every frame";

        // The first pill of the picker sits at the group's left edge.
        const bool acted = f.click_item(c.button, -22.0f);
        ASSERT_TRUE(acted);
        // Open Settings closes the dialog and switches to the Settings view; the rest of the case
        // does not apply.
        if (c.stored.empty()) {
            EXPECT_FALSE(f.app.new_download.has_value());
            EXPECT_EQ(f.app.view, SidebarView::Settings);
            continue;
        }
        ASSERT_TRUE(f.app.new_download.has_value());
        {
            // Engine state is shared with worker threads, so it is read under state_mutex.
            std::lock_guard lock(f.harness.engine->state_mutex);
            EXPECT_EQ(f.harness.engine->state.settings.media_cookies_browser, c.stored);
        }
        EXPECT_TRUE(std::filesystem::exists(f.harness.folder / "state.json")) << "saved at once";
        // Clearing the probe result sends the dialog back to its reading state. The next frame
        // then probes the same link a second time.
        EXPECT_FALSE(f.dialog().probe->result().has_value()) << "back to \"Reading the page…\"";
        f.frame();
        EXPECT_EQ(f.probes, (std::vector<std::string>{kVideoPage, kVideoPage}));
    }
}

}  // namespace
}  // namespace qvn
