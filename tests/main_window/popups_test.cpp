/*
 * Drives the main window frame by frame through FrameFixture to check how parked add requests
 * become quick download popups or the New Download dialog. It also covers how the quick popup
 * turns its fields into a DownloadSpec, how popup mode reshapes the window and returns it to the
 * tray, and how the finish popup times out and deletes. request_from, park and parked build
 * requests, push them into the engine's pending_requests, and read that queue's length under
 * state_mutex. Many assertions depend on exactly how many frames pass between a change and its
 * visible effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "engine/files/file_names.hpp"
#include "engine/new_downloads/add_requests.hpp"
#include "main_window/frame_fixture.hpp"
#include "ui/popups/popup_mode.hpp"
#include "ui/popups/quick_download_popup.hpp"
#include "ui/window/input_keys.hpp"

namespace qvn {
namespace {

using test::FrameFixture;

// A filename of nullopt means none was given. An empty string is an explicit empty name, which
// later tests show behaves differently.
PendingRequest request_from(std::string source, std::string url, std::optional<std::string> filename = std::nullopt) {
    AddRequest r;
    r.url = std::move(url);
    r.filename = std::move(filename);
    return PendingRequest{std::move(r), std::move(source)};
}

// The request is moved into the engine's pending queue through set_engine, so each PendingRequest
// is parked once.
void park(FrameFixture& f, PendingRequest request) {
    f.set_engine([&](EngineState& s) { s.pending_requests.push_back(std::move(request)); });
}

// The engine state is shared, so the queue size is read under state_mutex.
std::size_t parked(FrameFixture& f) {
    std::lock_guard lock(f.harness.engine->state_mutex);
    return f.harness.engine->state.pending_requests.size();
}

// With quick popups on, a browser request opens the quick popup even while New Download is open,
// and New Download stays open.
TEST(Requests, BrowserRequestAtTheFrontReachesTheQuickPopupWhileNewDownloadIsOpen) {
    FrameFixture f;
    f.set_engine([](EngineState& s) { s.settings.quick_popup = true; });
    f.frame();
    f.ui.press_key(kKeyN, true);
    f.frame();
    ASSERT_TRUE(f.app.new_download.has_value());
    park(f, request_from("browser", "http://127.0.0.1:9/a.zip"));
    f.frame();
    ASSERT_TRUE(f.app.quick_download.has_value());
    EXPECT_EQ(f.app.quick_download->request.request.url, "http://127.0.0.1:9/a.zip");
    EXPECT_TRUE(f.app.new_download.has_value());
}

// Requests enter through submit_add_request and the runtime here, rather than by parking them
// directly.
TEST(Requests, BrowserRequestsWaitingForAPopupOpenInArrivalOrder) {
    FrameFixture f;
    f.set_engine([](EngineState& s) { s.settings.quick_popup = true; });
    const auto submit = [&](const char* url) {
        AddRequest request;
        request.url = url;
        submit_add_request(f.harness.engine, *f.harness.runtime, std::move(request), "browser");
    };
    const auto open_popup = [&]() -> std::string {
        return f.app.quick_download ? f.app.quick_download->request.request.url : "(none)";
    };
    submit("http://127.0.0.1:9/first.zip");
    f.frame();
    ASSERT_EQ(open_popup(), "http://127.0.0.1:9/first.zip");
    // Two more arrive while the first popup is open: they wait, and open one at a time as they came.
    submit("http://127.0.0.1:9/second.zip");
    submit("http://127.0.0.1:9/third.zip");
    f.frame();
    EXPECT_EQ(open_popup(), "http://127.0.0.1:9/first.zip");
    // Both later requests stay queued while the first popup is open.
    EXPECT_EQ(parked(f), 2u);
    for (const char* next : {"http://127.0.0.1:9/second.zip", "http://127.0.0.1:9/third.zip"}) {
        // Escape closes the popup in one frame. The next request opens on the following frame, in
        // the order it arrived.
        f.ui.press_escape();
        f.frame();
        EXPECT_FALSE(f.app.quick_download.has_value());
        f.frame();
        EXPECT_EQ(open_popup(), next);
    }
    EXPECT_EQ(parked(f), 0u);
}

// Cases for may_pop_add_request. A clipboard request waits while New Download is open. A browser
// request waits while a quick popup is open. With quick popups off, a browser request waits for
// New Download instead. Otherwise the request is taken.
TEST(Requests, WhichRequestAFrameTakes) {
    struct Case {
        const char* what;
        bool quick_popup;
        bool new_download_open;
        bool quick_open;
        const char* source;
        bool taken;
    };
    const Case cases[] = {
        {"clipboard request while New Download is open stays parked", true, true, false, "clipboard", false},
        {"clipboard request with nothing open", true, false, false, "clipboard", true},
        {"browser request while a quick popup is open", true, false, true, "browser", false},
        {"browser request with quick popups off waits for New Download", false, true, false, "browser", false},
        {"browser request with quick popups off", false, false, false, "browser", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameFixture f;
        // The dialogs are set directly without drawing a frame, since the check only reads app
        // state and the given settings.
        if (c.new_download_open) f.app.new_download = NewDownloadDialog{};
        if (c.quick_open) f.app.quick_download = QuickDownloadDialog{};
        Settings settings;
        settings.quick_popup = c.quick_popup;
        EXPECT_EQ(may_pop_add_request(f.app, request_from(c.source, "http://x/y"), settings), c.taken);
    }
}

// With quick popups off, a browser request opens New Download with the URL as its link text and
// "browser" as its source.
TEST(Requests, BrowserRequestWithQuickPopupsOffOpensNewDownloadFromTheBrowser) {
    FrameFixture f;
    f.set_engine([](EngineState& s) { s.settings.quick_popup = false; });
    park(f, request_from("browser", "http://127.0.0.1:9/a.zip", ""));
    f.frame();
    ASSERT_TRUE(f.app.new_download.has_value());
    EXPECT_EQ(f.app.new_download->source, "browser");
    EXPECT_EQ(f.app.new_download->link_text, "http://127.0.0.1:9/a.zip");
    EXPECT_FALSE(f.app.quick_download.has_value());
}

// Only the mode and the optional height matter to these tests; the label is a placeholder.
QualityOption option(MediaMode mode, std::optional<std::uint32_t> height = std::nullopt) {
    QualityOption o;
    o.spec.mode = mode;
    o.spec.height = height;
    o.label = "x";
    return o;
}

TEST(QuickDownload, NamesPerQualityAndForAnEmptyName) {
    struct Case {
        const char* what;
        bool video;
        std::string name;
        std::vector<QualityOption> options;  // empty: the probe never answered
        std::size_t quality = 0;
        std::optional<std::string> file_name;
        Category category;
        std::optional<std::string> media_name;
    };
    const std::string host = "www.example.com";
    const Case cases[] = {
        {"video, no name, no probe", true, "", {}, 0, "Video from example.com", Category::Video, std::nullopt},
        {"video, typed name, Mp3 chosen", true, "Talk", {option(MediaMode::Video, 720), option(MediaMode::Mp3)}, 1,
         "Talk.mp3", Category::Music, "Talk"},
        {"video, index past the end takes the last", true, "Clip", {option(MediaMode::Video), option(MediaMode::Audio)}, 9,
         "Clip.m4a", Category::Music, "Clip"},
        {"video, blank name", true, "   ", {option(MediaMode::Video, 1080)}, 0, "Video from example.com", Category::Video,
         std::nullopt},
        {"file, blank name comes from the address", false, "  ", {}, 0, std::nullopt, Category::Other, std::nullopt},
        {"file, typed name", false, " report.pdf ", {}, 0, "report.pdf", Category::Other, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuickDownloadDialog dialog;
        dialog.request = request_from("browser", "https://" + host + "/watch?v=1");
        dialog.is_video = c.video;
        dialog.name = c.name;
        dialog.quality_index = c.quality;
        if (!c.options.empty()) {
            VideoInfo info;
            info.options = c.options;
            // Storing into probe stands in for a finished probe, so the dialog sees these options.
            dialog.probe->store(info);
        }
        // The connection count passes straight through, and a quick download always asks to start
        // at once.
        const DownloadSpec spec = quick_download_spec(dialog, 4);
        EXPECT_EQ(spec.file_name, c.file_name);
        EXPECT_TRUE(spec.start);
        EXPECT_EQ(spec.connections, 4);
        if (c.video) {
            ASSERT_TRUE(spec.media.has_value());
            // spec.category holds a raw byte, so the enum is cast before comparing. Non-video
            // specs use kAutomaticCategory instead.
            EXPECT_EQ(spec.category, static_cast<std::uint8_t>(c.category));
            EXPECT_EQ(spec.media->name, c.media_name);
            // When a media name is set, the title matches it.
            if (c.media_name) {
                EXPECT_EQ(spec.media->title, *c.media_name);
            }
        } else {
            EXPECT_FALSE(spec.media.has_value());
            EXPECT_EQ(spec.category, DownloadSpec::kAutomaticCategory);
        }
    }
}

// A name with ".." parts and slashes must come out with no '/' and no leading "..", for plain
// files and for the video media name alike.
TEST(QuickDownload, GivenNamesNeverLeaveTheDownloadFolder) {
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "file");
        QuickDownloadDialog dialog;
        dialog.request = request_from("browser", "https://example.com/a");
        dialog.is_video = video;
        dialog.name = "../../.config/autostart/x";
        const DownloadSpec spec = quick_download_spec(dialog, 8);
        ASSERT_TRUE(spec.file_name.has_value());
        EXPECT_EQ(spec.file_name->find('/'), std::string::npos);
        EXPECT_FALSE(spec.file_name->starts_with(".."));
        if (video) {
            ASSERT_TRUE(spec.media && spec.media->name);
            EXPECT_EQ(spec.media->name->find('/'), std::string::npos);
        }
    }
}

TEST(QuickDownload, OpeningFillsNameAndFolderAndTheNameFollowsTheCheck) {
    Settings settings;
    settings.download_dir = "/home/u/Downloads";
    settings.category_folders = true;
    // The name comes from the last part of the URL path. With category_folders on, the folder is
    // download_dir plus the category subfolder, here Music for an mp3.
    QuickDownloadDialog file = make_quick_download_dialog(request_from("browser", "http://h/dir/song.mp3"), settings);
    EXPECT_FALSE(file.is_video);
    EXPECT_EQ(file.name, "song.mp3");
    EXPECT_EQ(file.folder, "/home/u/Downloads/Music");
    LinkInfo info;
    info.name = "Song (live).mp3";
    file.link_check->store(info);
    // follow_background_name copies the link check's name while name_edited is false. Once the
    // user has edited the name, later results are ignored.
    follow_background_name(file);
    EXPECT_EQ(file.name, "Song (live).mp3");
    file.name_edited = true;
    info.name = "other.mp3";
    file.link_check->store(info);
    follow_background_name(file);
    EXPECT_EQ(file.name, "Song (live).mp3");

    // An explicit empty filename keeps the name empty instead of taking the URL's tail.
    PendingRequest empty_name = request_from("browser", "http://h/a.zip", "");
    EXPECT_EQ(make_quick_download_dialog(empty_name, settings).name, "");
    // This address is detected as video. Its name stays empty until the probe answers, and the
    // probed title is passed through sanitize_file_name.
    PendingRequest video = request_from("browser", "https://www.youtube.com/watch?v=1");
    QuickDownloadDialog v = make_quick_download_dialog(video, settings);
    EXPECT_TRUE(v.is_video);
    EXPECT_EQ(v.name, "");
    EXPECT_EQ(v.folder, "/home/u/Downloads/Video");
    VideoInfo probed;
    probed.title = "A/B: the talk";
    v.probe->store(probed);
    follow_background_name(v);
    EXPECT_EQ(v.name, sanitize_file_name("A/B: the talk"));
}

TEST(PopupMode, WindowCommandsGoOutInNineFramesThenTheWindowReturnsToTheTray) {
    // The second MainAppStart field starts the app hidden, so the popup must bring the window up
    // and later send it back to the tray.
    FrameFixture f(MainAppStart{std::nullopt, true});
    f.set_engine([](EngineState& s) { s.settings.quick_popup = true; });
    for (int i = 0; i < 8; ++i) f.frame();  // past the re-hiding of a hidden start
    park(f, request_from("browser", "http://127.0.0.1:9/a.zip"));
    f.window.commands.clear();
    // Over 12 frames, each popup-mode window command is sent exactly 9 times and then stops.
    for (int i = 0; i < 12; ++i) f.frame();
    EXPECT_EQ(f.window.count("title Download"), 9u);
    EXPECT_EQ(f.window.count("size 460x352"), 9u);
    EXPECT_EQ(f.window.count("fixed"), 9u);
    EXPECT_EQ(f.window.count("on-top"), 9u);
    EXPECT_EQ(f.window.count("move 730,364"), 9u);
    EXPECT_FALSE(f.app.hidden);
    EXPECT_TRUE(f.window.visible);

    f.window.commands.clear();
    // frame(true) presses the window's close button. The popup is gone after the next frame, and
    // the frame after that restores the main window's title, size, resizable and not-on-top
    // settings once each.
    f.frame(true);  // the close button cancels the popup
    f.frame();
    EXPECT_FALSE(f.app.quick_download.has_value());
    f.frame();
    EXPECT_FALSE(f.app.popup_mode);
    EXPECT_TRUE(f.app.hidden);
    EXPECT_FALSE(f.window.visible);
    EXPECT_EQ(f.window.count("title Quorvane"), 1u);
    EXPECT_EQ(f.window.count("size 1080x720"), 1u);
    EXPECT_EQ(f.window.count("resizable"), 1u);
    EXPECT_EQ(f.window.count("not-on-top"), 1u);
    // Closing the popup must not end the main loop.
    EXPECT_EQ(f.loop_ends, 0);
}

TEST(PopupMode, QuickDownloadAddsAStartedDownload) {
    FrameFixture f;
    f.set_engine([](EngineState& s) {
        s.settings.quick_popup = true;
        s.settings.connections = 3;
    });
    park(f, request_from("browser", "http://127.0.0.1:9/a.zip", "../b.zip"));
    f.frame();
    f.frame();
    ASSERT_TRUE(f.app.quick_download.has_value());
    // "Download" sits right of "Cancel" at the bottom.
    ASSERT_TRUE(f.click_down("quick-download", [&] { return !f.app.quick_download.has_value(); }, 0.75f));
    std::lock_guard lock(f.harness.engine->state_mutex);
    ASSERT_EQ(f.harness.engine->state.downloads.size(), 1u);
    const Download& d = f.harness.engine->state.downloads.front();
    // The request's "../b.zip" name is sanitized. The connection count comes from settings, not
    // the fixture default.
    EXPECT_EQ(d.file_name, sanitize_file_name("../b.zip"));
    EXPECT_EQ(d.connections, 3);
    EXPECT_NE(d.status, Status::Queued);  // started at once
}

// In a hidden start, a download turning Completed opens the finish popup and a toast. The popup's
// window title and size are sent once on the next frame.
TEST(FinishPopup, ShowsWhileHiddenAndClosesAfterTenSeconds) {
    FrameFixture f(MainAppStart{std::nullopt, true});
    const auto id = f.harness.add_record(Status::Downloading, "movie.mkv");
    for (int i = 0; i < 8; ++i) f.frame();
    f.set_engine([&](EngineState& s) { s.find(id)->status = Status::Completed; });
    f.frame();
    ASSERT_TRUE(f.app.finish_popup.has_value());
    EXPECT_EQ(f.app.toast->text, "Downloaded \u201cmovie.mkv\u201d");
    f.window.commands.clear();
    f.frame();
    EXPECT_EQ(f.window.count("title Download complete"), 1u);
    EXPECT_EQ(f.window.count("size 436x360"), 1u);
    // At 9.9 s the popup is still shown. At 10.1 s it has closed, and the following frame hides
    // the window again.
    f.advance(std::chrono::milliseconds(9900));
    f.frame();
    EXPECT_TRUE(f.app.finish_popup.has_value());
    f.advance(std::chrono::milliseconds(200));
    f.frame();
    EXPECT_FALSE(f.app.finish_popup.has_value());
    f.frame();
    EXPECT_TRUE(f.app.hidden);
    EXPECT_FALSE(f.window.visible);
}

// A visible window gets only the toast and no finish popup.
TEST(FinishPopup, VisibleWindowGetsTheToastOnly) {
    FrameFixture f;
    const auto id = f.harness.add_record(Status::Downloading, "movie.mkv");
    f.frame();
    f.set_engine([&](EngineState& s) { s.find(id)->status = Status::Completed; });
    f.frame();
    EXPECT_FALSE(f.app.finish_popup.has_value());
    ASSERT_TRUE(f.app.toast.has_value());
}

TEST(FinishPopup, FirstDeleteArmsAndRestartsTheCountdownSecondDeletes) {
    FrameFixture f;
    const auto id = f.harness.add_record(Status::Completed, "movie.mkv");
    f.frame();
    // The fields are path, display name, shown_at, a size, the record id and the armed flag.
    f.app.finish_popup = FinishPopup{f.harness.folder / "movie.mkv", "movie.mkv", f.now_value, 0, id, false};
    f.frame();
    f.frame();
    f.advance(std::chrono::seconds(5));
    // The Delete button is the lowest one; click upward from the bottom until it arms.
    ImGuiWindow* popup = ImGui::FindWindowByName("download-complete");
    ASSERT_NE(popup, nullptr);
    std::optional<Vec2> delete_at;
    // The click starts 20 points above the popup's bottom and climbs by 6 points at the horizontal
    // centre until Delete arms. No click on the way may close the popup.
    for (float y = popup->Pos.y + popup->Size.y - 20.0f; y > popup->Pos.y && !delete_at; y -= 6.0f) {
        const Vec2 at{popup->Pos.x + popup->Size.x / 2.0f, y};
        f.click(at);
        ASSERT_TRUE(f.app.finish_popup.has_value());
        if (f.app.finish_popup->delete_armed) delete_at = at;
    }
    ASSERT_TRUE(delete_at.has_value());
    // Arming happens 5 s after shown_at and resets it to now.
    EXPECT_EQ(f.app.finish_popup->shown_at, f.now_value);  // the 10 s start again
    {
        std::lock_guard lock(f.harness.engine->state_mutex);
        // Arming alone leaves the record in place.
        EXPECT_NE(f.harness.engine->state.find(id), nullptr);
    }
    f.click(*delete_at);
    EXPECT_FALSE(f.app.finish_popup.has_value());
    std::lock_guard lock(f.harness.engine->state_mutex);
    EXPECT_EQ(f.harness.engine->state.find(id), nullptr);
    // The second click removes the record and closes the popup without calling the desktop.
    EXPECT_TRUE(f.desktop.calls.empty());
}

// The popup's window has a fixed size: every part of the body must be inside it, the armed
// Delete's longer label and the size line included.
TEST(FinishPopup, EveryPartIsInsideTheFixedPopupWindow) {
    for (const bool armed : {false, true}) {
        // The fixture window is given the popup's 436x360 size, and a nonzero size is passed so
        // the size line is drawn.
        FrameFixture f(MainAppStart{}, Vec2{436.0f, 360.0f});
        const auto id = f.harness.add_record(Status::Completed, "holiday.zip");
        f.app.finish_popup = FinishPopup{f.harness.folder / "holiday.zip", "holiday.zip", f.now_value, 48'300'000, id, armed};
        f.frame();
        f.frame();
        ImGuiWindow* content = nullptr;
        // The content child is matched by substring, since its full window name carries more than
        // this tag.
        for (ImGuiWindow* window : GImGui->Windows) {
            if (std::string_view(window->Name).find("download-complete##content") != std::string_view::npos) content = window;
        }
        ASSERT_NE(content, nullptr);
        EXPECT_LE(content->DC.CursorMaxPos.y, content->Pos.y + content->Size.y) << (armed ? "armed" : "not armed");
        // The content must end at least 22 points above the window's bottom, with half a point of
        // tolerance.
        EXPECT_LE(content->Pos.y + content->Size.y, 360.0f - 22.0f + 0.5f);  // the bottom margin stays
    }
}

}  // namespace
}  // namespace qvn
