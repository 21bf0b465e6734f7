// The Video & Audio and Networks cards' decisions, driven without drawing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_window/app_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/dialogs/combine_window_step.hpp"
#include "ui/settings/card_actions.hpp"
#include "ui/settings/cookie_browser_choice.hpp"
#include "ui/settings/network_rows.hpp"
#include "ui/settings/video_tools_status.hpp"

namespace qvn {
namespace {

// Looking up the label is exact: "CHROME" (other case), "chromium" (longer name) and "firefox "
// (trailing space) all read as None. Only "chrome" and "safari" give their browser's name.
TEST(CookieBrowser, TheStoredValueMustMatchExactly) {
    struct Case {
        const char* stored;
        const char* label;
    };
    for (const Case& c : {Case{"chrome", "Chrome"}, Case{"", "None"}, Case{"safari", "Safari"}, Case{"CHROME", "None"},
                          Case{"chromium", "None"}, Case{"firefox ", "None"}}) {
        // The stored value is quoted in the failure message, so a trailing space can be seen.
        EXPECT_EQ(cookie_browser_label(c.stored), c.label) << '"' << c.stored << '"';
    }
}

// Which of the two files sit in data/tools picks the status. With no yt-dlp, ffmpeg alone counts
// for nothing. yt-dlp alone gives the ffmpeg notice, and both give Installed.
TEST(VideoToolsStatus, FollowsTheFilesInTheToolsFolder) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        const char* status;
    };
    for (const Case& c : {Case{"no tools folder", {}, "Added automatically on first use"},
                          Case{"ffmpeg alone", {"ffmpeg"}, "Added automatically on first use"},
                          Case{"yt-dlp alone", {"yt-dlp"}, "ffmpeg added on first 4K/MP3 download"},
                          Case{"both", {"yt-dlp", "ffmpeg"}, "Installed"}}) {
        // A fresh temporary folder for each case keeps files from an earlier case out of the next
        // one.
        test::TempDir data;
        for (const char* file : c.files) {
            // The tools folder is made only when a case lists a file, so the first case has no
            // tools folder at all.
            std::filesystem::create_directories(data / "tools");
            test::write_file(data / "tools" / file, "");
        }
        EXPECT_EQ(video_tools_status(data.path()), c.status) << c.name;
    }
    // A link whose target is gone has no metadata to read.
    test::TempDir data;
    std::filesystem::create_directories(data / "tools");
    std::filesystem::create_symlink(data / "missing", data / "tools" / "yt-dlp");
    // The dangling yt-dlp link reads the same as having no tools at all.
    EXPECT_EQ(video_tools_status(data.path()), "Added automatically on first use");
}

// The two calls are three seconds apart. Each one calls update_video_engine, so started reaches 2.
// Each one also replaces whatever toast was showing, first the "Link copied" one. shown_at then
// equals the clock after the advance, so a repeat click restarts the toast's timer.
TEST(VideoEngineUpdate, EachClickStartsATaskAndRestartsTheToast) {
    test::AppFixture fixture;
    int started = 0;
    fixture.app.settings_services.update_video_engine = [&] { ++started; };
    // The services' clock is tied to the fixture's clock, so advance() moves both and shown_at can
    // be compared with now_value.
    fixture.app.settings_services.now = [&] { return fixture.now_value; };
    fixture.app.toast = Toast{"Link copied", fixture.now_value};
    start_video_engine_update(fixture.app);
    fixture.advance(std::chrono::seconds(3));
    start_video_engine_update(fixture.app);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(fixture.app.toast->text, "Checking for a newer video engine\u2026");
    EXPECT_EQ(fixture.app.toast->shown_at, fixture.now_value);
}

// The address is dereferenced straight from parse, so each literal passed in must parse.
NetworkAdapter adapter(const char* name, const char* addr) { return {name, *IpAddress::parse(addr), false}; }

// Speed text shows only when combining is on and the adapter's name is in settings.networks. The
// name must match exactly: "ETH0" does not match. The cases trace the formatting: 1536 B/s is
// 1536/1024 = 1.5 KB/s, and 250·1024·1024 B/s is 250 MB/s. A speed of exactly 1 B/s shows no text,
// and a name listed twice still counts as selected.
TEST(NetworkRows, SpeedShowsOnlyForASelectedAdapterWhileCombining) {
    struct Case {
        const char* name;
        bool bond;
        std::vector<std::string> networks;
        double speed;
        bool selected;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {"1536 B/s", true, {"eth0"}, 1536.0, true, "\u2193 1.5 KB/s"},
        {"exactly 1 B/s", true, {"eth0"}, 1.0, true, std::nullopt},
        {"combining off", false, {"eth0"}, 1536.0, true, std::nullopt},
        {"not selected", true, {"wlan0"}, 1536.0, false, std::nullopt},
        {"named twice", true, {"eth0", "wlan0", "eth0"}, 250.0 * 1024 * 1024, true, "\u2193 250 MB/s"},
        {"other case", true, {"ETH0"}, 1536.0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.bond_networks = c.bond;
        settings.networks = c.networks;
        // The speeds hold a huge "eth" entry and a second "eth0" entry of 7.0. The expected texts
        // come only from the first exact "eth0" entry, so a prefix match and later duplicates are
        // ignored.
        const std::vector<std::pair<std::string, double>> speeds{{"eth", 9e9}, {"eth0", c.speed}, {"eth0", 7.0}};
        const NetworkRow row = network_row(adapter("eth0", "192.0.2.7"), settings, speeds);
        EXPECT_EQ(row.label, "eth0  \u00b7  192.0.2.7") << c.name;
        EXPECT_EQ(row.selected, c.selected) << c.name;
        EXPECT_EQ(row.speed_text, c.text) << c.name;
    }
    Settings settings;
    settings.bond_networks = true;
    settings.networks = {"eth0"};
    // A selected adapter with no speed entry at all shows no speed text.
    EXPECT_EQ(network_row(adapter("eth0", "192.0.2.7"), settings, {}).speed_text, std::nullopt) << "no entry";
}

// Switching eth0 off removes both of its copies but keeps gone0, a name with no adapter. Switching
// usb0 on appends it at the end.
TEST(NetworkRows, SwitchesAppendInOrderAndRemoveEveryCopy) {
    Settings settings;
    settings.networks = {"eth0", "gone0", "wlan0", "eth0"};
    switch_network(settings, "eth0", false);
    EXPECT_EQ(settings.networks, (std::vector<std::string>{"gone0", "wlan0"}));
    switch_network(settings, "usb0", true);
    EXPECT_EQ(settings.networks, (std::vector<std::string>{"gone0", "wlan0", "usb0"}));
}

// The lister is called only when more than 3000 ms have passed since the last listing, and the
// return value says whether it was. Tracing the steps: 0 lists, since there was no earlier
// listing. 3000 does not, being exactly 3 s. 3001 lists and becomes the new listing time. 1000 is
// before it and does not list. 6002 is 3001 ms later and lists, giving three calls.
TEST(AdapterCache, ListsAgainOnlyAfterMoreThanThreeSeconds) {
    using namespace std::chrono_literals;
    const Clock::time_point t0 = Clock::time_point{} + 100h;
    std::vector<NetworkAdapter> listed{adapter("eth0", "192.0.2.7")};
    int calls = 0;
    const AdapterLister lister = [&] {
        ++calls;
        return listed;
    };
    std::vector<NetworkAdapter> cache;
    // listed_at starts empty, which makes the first call list.
    std::optional<Clock::time_point> listed_at;
    struct Step {
        std::chrono::milliseconds at;
        bool lists;
    };
    for (const Step& step : {Step{0ms, true}, Step{3000ms, false}, Step{3001ms, true}, Step{1000ms, false},
                             Step{6002ms, true}}) {
        // The lister's result grows on every step, so the cache equals it only on steps that
        // actually listed.
        listed.push_back(adapter("usb0", "198.51.100.2"));
        EXPECT_EQ(refresh_adapters_when_stale(cache, listed_at, t0 + step.at, lister), step.lists) << step.at.count();
        if (step.lists) {
            EXPECT_EQ(cache, listed) << step.at.count();
        }
    }
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace qvn
