/*
 * Tests how an add request is routed, which folder and name it gets, and what the engine state and
 * state file hold after submit_add_request or add_download. Pure helpers are checked through case
 * tables. The SubmitAddRequest fixture owns a harness built without a scheduler, so a queued
 * record stays queued unless a call starts it. Fixture tests change settings under state_mutex,
 * submit, then read a copy through state(), which also clears show_window so each read reflects
 * only the submits since the last one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/new_downloads/add_requests.hpp"
#include "engine/state_load.hpp"
#include "engine_harness.hpp"

namespace qvn {
namespace {

using test::EngineHarness;

// Only the URL is set and every other field keeps its default, so silent is false and no file name
// is given.
AddRequest request_for(std::string url) {
    AddRequest request;
    request.url = std::move(url);
    return request;
}

// The table encodes the routing order. Silent always adds at once. For the browser source the
// quick popup outranks the browser confirmation. The clipboard source looks only at its own
// setting and ignores the quick popup. Manual and unknown sources always go to the window. For
// example, browser with the quick popup and browser confirmation off adds at once, even when
// clipboard confirmation is on.
TEST(RouteAddRequest, FollowsSourceSilentAndSettings) {
    struct Case {
        const char* source;
        bool silent;
        bool quick_popup;
        bool confirm_browser;
        bool confirm_clipboard;
        AddRoute route;
    };
    const Case cases[] = {
        // silent wins over every setting and source
        {"browser", true, true, true, true, AddRoute::AddNow},
        {"manual", true, true, true, true, AddRoute::AddNow},
        {"clipboard", true, true, true, true, AddRoute::AddNow},
        // browser: the quick popup first, then the confirmation setting
        {"browser", false, true, false, false, AddRoute::AskInQuickPopup},
        {"browser", false, true, true, false, AddRoute::AskInQuickPopup},
        {"browser", false, false, true, false, AddRoute::AskInWindow},
        {"browser", false, false, false, true, AddRoute::AddNow},
        // clipboard: only its own confirmation setting counts
        {"clipboard", false, true, true, true, AddRoute::AskInWindow},
        {"clipboard", false, true, true, false, AddRoute::AddNow},
        // manual and unknown sources always ask
        {"manual", false, false, false, false, AddRoute::AskInWindow},
        {"elsewhere", false, false, false, false, AddRoute::AskInWindow},
    };
    // A fresh default Settings per case means only the three flags under test differ, and the
    // message prints every input so a failing row can be found.
    for (const Case& c : cases) {
        Settings settings;
        settings.quick_popup = c.quick_popup;
        settings.confirm_browser_downloads = c.confirm_browser;
        settings.confirm_clipboard_downloads = c.confirm_clipboard;
        AddRequest request = request_for("https://example.com/a.zip");
        request.silent = c.silent;
        EXPECT_EQ(route_add_request(request, c.source, settings), c.route)
            << c.source << " silent " << c.silent << " quick " << c.quick_popup << " browser "
            << c.confirm_browser << " clipboard " << c.confirm_clipboard;
    }
}

// Category folders are off by default, so the first check gets the plain download folder. The
// extension decides the category regardless of case, so REPORT.PDF lands in Documents, and an
// address without an extension falls into Other.
TEST(FolderForRequest, UsesTheCategoryFolderOfTheNameWhenAsked) {
    Settings settings;
    settings.download_dir = "/home/u/Downloads";
    AddRequest request = request_for("https://example.com/files/REPORT.PDF");
    EXPECT_EQ(folder_for_request(request, settings), "/home/u/Downloads");
    settings.category_folders = true;
    EXPECT_EQ(folder_for_request(request, settings), "/home/u/Downloads/Documents");
    request.filename = "song.mp3";  // the given name wins over the address
    EXPECT_EQ(folder_for_request(request, settings), "/home/u/Downloads/Music");
    EXPECT_EQ(folder_for_request(request_for("https://example.com/watch"), settings),
              "/home/u/Downloads/Other");
}

TEST(MediaDownloadName, DropsEveryLeadingWww) {
    EXPECT_EQ(media_download_name("https://www.www.example.com/watch?v=1"), "Video from example.com");
    EXPECT_EQ(media_download_name("https://video.example.org/x"), "Video from video.example.org");
    EXPECT_EQ(media_download_name("not an address"), "Video from ");
    EXPECT_EQ(media_download_name("https://WWW.YouTube.com/watch?v=1"), "Video from youtube.com");
}

class SubmitAddRequest : public ::testing::Test {
protected:
    // Puts downloads in the harness folder and sends browser requests to the window. Clipboard
    // requests are added at once, and new records get 6 connections.
    SubmitAddRequest() {
        std::lock_guard lock(harness.engine->state_mutex);
        Settings& settings = harness.engine->state.settings;
        settings.download_dir = harness.folder.path();
        settings.quick_popup = false;
        settings.confirm_browser_downloads = true;
        settings.confirm_clipboard_downloads = false;
        settings.connections = 6;
    }
    void submit(AddRequest request, const char* source) {
        submit_add_request(harness.engine, *harness.runtime, std::move(request), source);
    }
    // Copies the state under the lock and then clears show_window on the live state, so the next
    // call reports only whether later submits asked for the window.
    EngineState state() {
        std::lock_guard lock(harness.engine->state_mutex);
        EngineState copy = harness.engine->state;
        harness.engine->state.show_window = false;
        return copy;
    }

    EngineHarness harness{EngineHarness::without_scheduler()};
};

// The first submit parks the request with its source but lists no download. The second submit of
// the same URL, from the browser with confirmation on, parks nothing new, yet asks for the window
// again.
TEST_F(SubmitAddRequest, AskingParksTheRequestOnceButShowsTheWindowEachTime) {
    submit(request_for("https://example.com/a.zip"), "manual");
    EngineState after = state();
    ASSERT_EQ(after.pending_requests.size(), 1u);
    EXPECT_EQ(after.pending_requests[0].source, "manual");
    EXPECT_TRUE(after.show_window);
    EXPECT_TRUE(after.downloads.empty());

    submit(request_for("https://example.com/a.zip"), "browser");
    after = state();
    EXPECT_EQ(after.pending_requests.size(), 1u);
    EXPECT_TRUE(after.show_window);
}

// With the quick popup on, a non-silent browser request is still parked, but the main window is
// not requested.
TEST_F(SubmitAddRequest, TheQuickPopupParksWithoutShowingTheWindow) {
    {
        std::lock_guard lock(harness.engine->state_mutex);
        harness.engine->state.settings.quick_popup = true;
    }
    submit(request_for("https://example.com/a.zip"), "browser");
    const EngineState after = state();
    EXPECT_EQ(after.pending_requests.size(), 1u);
    EXPECT_FALSE(after.show_window);
}

// A silent browser request skips every prompt. The given file name locks the name and, through its
// extension, picks Documents even though the address has none. The first record takes id 1 and
// moves next_id to 2, and its connection count comes from the settings.
TEST_F(SubmitAddRequest, AddingNowQueuesARecordWithTheRequestsDetails) {
    AddRequest request = request_for("https://example.com/dl?id=3");
    request.filename = "Quarterly: report.pdf";
    request.referrer = "https://example.com/";
    request.cookies = "a=b";
    request.user_agent = "Browser/1";
    request.silent = true;
    submit(request, "browser");
    const EngineState after = state();
    ASSERT_EQ(after.downloads.size(), 1u);
    const Download& added = after.downloads[0];
    EXPECT_EQ(added.id, 1u);
    EXPECT_EQ(after.next_id, 2u);
    EXPECT_EQ(added.status, Status::Queued);
    EXPECT_EQ(added.url, request.url);
    EXPECT_TRUE(added.name_locked);
    EXPECT_EQ(added.category, Category::Documents);
    EXPECT_EQ(added.dir, harness.folder.path());
    EXPECT_EQ(added.referrer, request.referrer);
    EXPECT_EQ(added.cookies, request.cookies);
    EXPECT_EQ(added.user_agent, request.user_agent);
    EXPECT_EQ(added.connections, 6);
    EXPECT_FALSE(added.media);
    EXPECT_TRUE(after.pending_requests.empty());
    EXPECT_FALSE(after.show_window);
    EXPECT_TRUE(after.dirty);
    EXPECT_FALSE(harness.has_job(1));  // waits for the scheduler
}

// The IPC answers an add, and the clipboard watcher forgets a link, once this call returns: a
// record added at once must be on disk by then, whatever the source. A parked request is no record.
TEST_F(SubmitAddRequest, ARequestAddedAtOnceIsOnDiskWhenTheCallReturns) {
    struct Case {
        const char* source;
        bool silent;
        bool added;
    };
    const Case cases[] = {
        {"browser", true, true},    // the extension, directly or through the native-messaging host
        {"clipboard", false, true},  // a copied link, with confirmation off
        {"manual", true, true},
        {"browser", false, false},  // asked about first
    };
    // The counter gives each case its own URL, so a record from an earlier case cannot satisfy a
    // later one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.silent ? " silent" : ""));
        const std::string url = "https://example.com/file-" + std::to_string(++n) + ".zip";
        AddRequest request = request_for(url);
        request.silent = c.silent;
        submit(request, c.source);

        // Reads the state file from the folder rather than memory, so only what was written before
        // submit returned counts; an unreadable file counts as absent.
        const StateFileRead read = read_state_file(harness.folder.path());
        const bool on_disk = read.persisted && std::any_of(read.persisted->downloads.begin(), read.persisted->downloads.end(),
                                                           [&](const Download& d) { return d.url == url; });
        EXPECT_EQ(on_disk, c.added);
    }
}

// With category folders on, a media request is named after its page's host. That name has no
// extension, so it yields Other for both category and subfolder.
TEST_F(SubmitAddRequest, MediaRequestsGetAVideoNameButTheirCategoryFromIt) {
    {
        std::lock_guard lock(harness.engine->state_mutex);
        harness.engine->state.settings.category_folders = true;
    }
    AddRequest request = request_for("https://www.www.example.com/watch?v=42");
    request.media = true;
    request.silent = true;
    submit(request, "browser");
    const EngineState after = state();
    ASSERT_EQ(after.downloads.size(), 1u);
    const Download& added = after.downloads[0];
    EXPECT_EQ(added.file_name, "Video from example.com");
    ASSERT_TRUE(added.media);
    EXPECT_EQ(*added.media, MediaSpec{});
    EXPECT_EQ(added.dir, harness.folder.path() / "Other");
    EXPECT_EQ(added.category, Category::Other);
}

// A copied link with confirmation off is added only while its URL is unknown. A listed Completed,
// Paused or Queued record blocks it, and so does a request parked for the window; a Failed record
// does not. For example, the Failed case expects 1 + 1 = 2 records.
TEST_F(SubmitAddRequest, ACopiedLinkIsTakenOnlyWhileNotKnown) {
    struct Case {
        std::optional<Status> listed;  // none: parked instead of listed
        bool taken;
    };
    const Case cases[] = {{Status::Completed, false}, {Status::Paused, false}, {Status::Queued, false},
                          {Status::Failed, true},     {std::nullopt, false}};
    for (const Case& c : cases) {
        EngineHarness fresh(EngineHarness::without_scheduler());
        const std::string url = "https://example.com/f.iso";
        {
            std::lock_guard lock(fresh.engine->state_mutex);
            fresh.engine->state.settings.confirm_clipboard_downloads = false;
            if (c.listed) {
                Download known;
                known.id = fresh.engine->state.next_id++;
                known.url = url;
                known.status = *c.listed;
                fresh.engine->state.downloads.push_back(known);
            } else {
                fresh.engine->state.pending_requests.push_back({request_for(url), "manual"});
            }
        }
        const std::size_t before = c.listed ? 1 : 0;
        submit_add_request(fresh.engine, *fresh.runtime, request_for(url), "clipboard");
        std::lock_guard lock(fresh.engine->state_mutex);
        EXPECT_EQ(fresh.engine->state.downloads.size(), before + (c.taken ? 1 : 0))
            << "listed as " << (c.listed ? int(*c.listed) : -1);
    }
}

// Without a name, or with an empty one, the name comes from the address and stays unlocked, while
// a given name is locked. kAutomaticCategory derives the category from the name, but an explicit
// category wins even over a conflicting extension. Connections are clamped into 1..32, so 0
// becomes 1 and 64 becomes 32.
TEST(AddDownload, NamesCategoriesAndConnections) {
    struct Case {
        std::optional<std::string> name;
        std::uint8_t category;
        std::uint8_t connections;
        std::string expected_name;
        bool locked;
        Category expected_category;
        std::uint8_t expected_connections;
    };
    const Case cases[] = {
        {std::nullopt, DownloadSpec::kAutomaticCategory, 8, "setup.exe", false, Category::Programs, 8},
        {"photo.png", DownloadSpec::kAutomaticCategory, 0, "photo.png", true, Category::Images, 1},
        {"photo.png", static_cast<std::uint8_t>(Category::Music), 64, "photo.png", true, Category::Music, 32},
        {"", DownloadSpec::kAutomaticCategory, 32, "setup.exe", false, Category::Programs, 32},
    };
    for (const Case& c : cases) {
        EngineHarness harness(EngineHarness::without_scheduler());
        DownloadSpec spec;
        spec.url = "https://example.com/bin/setup.exe";
        spec.folder = harness.folder.path();
        spec.file_name = c.name;
        spec.category = c.category;
        spec.connections = c.connections;
        add_download(harness.engine, *harness.runtime, spec);
        const Download added = harness.record(1);
        EXPECT_EQ(added.file_name, c.expected_name);
        EXPECT_EQ(added.name_locked, c.locked);
        EXPECT_EQ(added.category, c.expected_category);
        EXPECT_EQ(added.connections, c.expected_connections);
        EXPECT_EQ(added.speed_limit, 0u);
        EXPECT_EQ(added.status, Status::Queued);
    }
}

// With start set, add_download starts the job itself, so even without a scheduler the record
// reaches Connecting and has a job.
TEST(AddDownload, StartAtOnceStartsTheJob) {
    EngineHarness harness(EngineHarness::without_scheduler());
    DownloadSpec spec;
    spec.url = "https://example.com/a.bin";
    spec.start = true;
    add_download(harness.engine, *harness.runtime, spec);
    EXPECT_EQ(harness.status(1), Status::Connecting);
    EXPECT_TRUE(harness.has_job(1));
}

}  // namespace
}  // namespace qvn
