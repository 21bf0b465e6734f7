// The Video & Audio, Networks, Browser and About cards drawn headless: what they show and what
// their controls change.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "main_window/app_fixture.hpp"
#include "ui/settings/cards/about_card.hpp"
#include "ui/settings/cards/browser_card.hpp"
#include "ui/settings/browser_setup.hpp"
#include "ui/settings/network_rows.hpp"
#include "ui/settings/cards/networks_card.hpp"
#include "ui/settings/settings_write_back.hpp"
#include "ui/settings/cards/video_audio_card.hpp"
#include "ui/window/headless_ui.hpp"

namespace qvn {
namespace {

// 680 is the settings page's width when there is room, so controls found from the right edge sit
// where they would on the real page.
constexpr float kWidth = 680.0f;

const InstalledBrowser kChrome{BrowserKind::Chrome, "/opt/google/chrome/google-chrome"};
const InstalledBrowser kFirefox{BrowserKind::Firefox, "/usr/bin/firefox"};

NetworkAdapter adapter(const char* name, const char* addr) { return {name, *IpAddress::parse(addr), false}; }

// One card alone at the top left of a window as wide as the page, with fake services.
struct CardFixture : test::AppFixture {
    // The settings services are wired to fakes that read the fixture's fields or record into them.
    // Tests steer detection and adapter lists through these fields and check what the cards asked
    // for without touching real browsers, networks or folders.
    CardFixture() {
        SettingsServices& s = app.settings_services;
        s.now = [this] { return now_value; };
        // Detection reads browsers and sandboxed each time it is called, so a test sets them
        // before the card first draws.
        s.detect_browsers = [this] { return BrowserDetection{browsers, sandboxed}; };
        s.list_adapters = [this] {
            ++adapter_listings;
            return adapters;
        };
        s.update_video_engine = [this] { ++updates; };
        s.open_folder = [this](const std::filesystem::path& folder) { opened.push_back(folder.string()); };
        // The executable path and registration always succeed, so only the browser launch varies
        // between tests.
        s.browser_setup.current_executable = []() -> Result<std::filesystem::path> {
            return std::filesystem::path("/nonexistent/bin/quorvane");
        };
        s.browser_setup.register_integration = [](const std::filesystem::path&, const std::filesystem::path&) -> Result<std::string> {
            return std::string("registered");
        };
        // Each launch is recorded as the program followed by its arguments, each after a space,
        // e.g. "/usr/bin/firefox about:debugging#/runtime/this-firefox".
        s.browser_setup.start_program = [this](const std::filesystem::path& program,
                                               const std::vector<std::string>& args) -> Result<void> {
            std::string call = program.string();
            for (const std::string& arg : args) call += " " + arg;
            started.push_back(call);
            return {};
        };
        s.browser_setup.copy_text = [](const std::string&) { return true; };
        // The spacing is read inside a frame because it comes from the live toolkit style.
        ui.frame([&] { row_pitch = 38.0f + ImGui::GetStyle().ItemSpacing.y; });
    }

    // Draws the card once; returns the texts the toolkit laid out (painted labels are not among them).
    std::string draw() {
        std::string shown;
        ui.frame([&] {
            // The text is copied while logging is still on. LogFinish then ends the logging, so
            // later frames add nothing to this draw's text.
            ImGui::LogToBuffer();
            body();
            shown = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
        });
        return shown;
    }
    void click(Vec2 pos) { ui.click(pos, [&] { body(); }, MouseButton::Primary, false); }
    // The centre of the control at the right edge of row `index` (0 = first), `inset` from the edge.
    Vec2 row_control(int index, float inset) const {
        // The 19 points down is half of a 38-point row, so row 1 lands at row_pitch + 19.
        return {kWidth - inset, static_cast<float>(index) * row_pitch + 19.0f};
    }

    std::function<void()> body;
    HeadlessUi ui{{kWidth, 900.0f}};
    Palette palette = make_palette(false);
    Settings settings;
    std::vector<InstalledBrowser> browsers;
    std::vector<SandboxedBrowser> sandboxed;
    std::vector<NetworkAdapter> adapters;
    int adapter_listings = 0;
    int updates = 0;
    std::vector<std::string> opened;
    std::vector<std::string> started;
    // A row's height plus the spacing that follows every item.
    float row_pitch = 0.0f;
};

struct BrowserCard : ::testing::Test, CardFixture {
    // Every frame of these tests draws only the browser integration card.
    BrowserCard() { body = [this] { show_browser_integration_card(app, palette); }; }
};

// Setting browsers after the first draw still shows the no-browser line. A browser found after the
// card has drawn gets no row in the same run.
TEST_F(BrowserCard, WithoutBrowsersOnlyTheLineAndTheFooterShow) {
    const std::string shown = draw();
    EXPECT_NE(shown.find(kNoBrowserFound), std::string::npos) << shown;
    EXPECT_NE(shown.find("The app connects itself to every browser"), std::string::npos) << shown;
    browsers = {kChrome};
    EXPECT_NE(draw().find(kNoBrowserFound), std::string::npos) << "a browser found later gets no row in this run";
}

// A Snap-only Chromium gets an explaining line instead of a row, so Firefox is the only row. A
// click where a second row's button would be starts nothing, while row 0's button launches Firefox
// on its debugging page.
TEST_F(BrowserCard, ABrowserFoundOnlyInASandboxGetsNoButtonButALineSayingWhy) {
    sandboxed = {{BrowserKind::Chromium, BrowserSandbox::Snap, "/snap/bin/chromium"}};
    browsers = {kFirefox};
    const std::string shown = draw();
    EXPECT_NE(shown.find("Chromium was found as a Snap, which can't start the app outside its sandbox"), std::string::npos)
        << shown;
    click(row_control(1, 6.0f));  // where a second row's button would be
    EXPECT_TRUE(started.empty());
    click(row_control(0, 6.0f));
    EXPECT_EQ(started, std::vector<std::string>{"/usr/bin/firefox about:debugging#/runtime/this-firefox"});
}

// Rows follow the order of browsers: Chrome is row 0 and Firefox is row 1. Each Add launches that
// browser on its extensions page and makes browser_setup_notice that browser's notice. The new
// notice replaces the old one, so Firefox's text is gone once Chrome is added.
TEST_F(BrowserCard, EachAddShowsItsBrowsersNoticeInPlaceOfTheLast) {
    browsers = {kChrome, kFirefox};
    EXPECT_EQ(draw().find(kNoBrowserFound), std::string::npos);

    click(row_control(1, 6.0f));  // "Add to Firefox"
    ASSERT_TRUE(app.browser_setup_notice.has_value());
    EXPECT_EQ(started, std::vector<std::string>{"/usr/bin/firefox about:debugging#/runtime/this-firefox"});
    std::string shown = draw();
    EXPECT_NE(shown.find("Firefox opened its debugging page."), std::string::npos) << shown;
    // copy_text reports success in this fixture, and the toast follows from that.
    EXPECT_EQ(app.toast->text, "Folder path copied");

    click(row_control(0, 6.0f));  // "Add to Chrome"
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], "/opt/google/chrome/google-chrome chrome://extensions/");
    EXPECT_EQ(app.browser_setup_notice->kind, BrowserKind::Chrome);
    shown = draw();
    EXPECT_EQ(shown.find("Firefox opened its debugging page."), std::string::npos) << shown;
    EXPECT_NE(shown.find("The extensions page is open."), std::string::npos) << shown;
}

struct VideoAudioCard : ::testing::Test, CardFixture {
    VideoAudioCard() { body = [this] { show_video_audio_card(palette, settings, app); }; }
};

// The value is written in the list's lowercase form only when Chrome is picked.
// write_back_settings then carries the change into the engine's state and marks it dirty.
TEST_F(VideoAudioCard, ThePickedSignInBrowserIsSaved) {
    settings.media_cookies_browser = "CHROME";  // matches no choice: shown as None, kept until picked
    const Settings before = settings;
    draw();
    EXPECT_EQ(settings.media_cookies_browser, "CHROME");

    click(row_control(0, 55.0f));  // opens the list
    ImGuiWindow* list = nullptr;
    ui.frame([&] {
        body();
        // Opening the combo makes a popup window with this name. Its cursor start gives where the
        // list's items begin.
        list = ImGui::FindWindowByName("##Combo_00");
    });
    ASSERT_NE(list, nullptr);
    // One line is the font size plus item spacing. 2.5 lines down from the start is the middle of
    // the third item.
    const float line = ImGui::GetFontSize() + GImGui->Style.ItemSpacing.y;
    const ImVec2 start = list->DC.CursorStartPos;
    click({start.x + 20.0f, start.y + 2.5f * line});  // the third item, "Chrome"
    EXPECT_EQ(settings.media_cookies_browser, "chrome");

    EXPECT_TRUE(write_back_settings(*harness.engine, before, settings));
    // The engine's state is shared, so it is read only while holding its mutex.
    std::lock_guard lock(harness.engine->state_mutex);
    EXPECT_EQ(harness.engine->state.settings.media_cookies_browser, "chrome");
    EXPECT_TRUE(harness.engine->state.dirty);
}

TEST_F(VideoAudioCard, UpdateNowStartsTheTaskAndTellsTheUser) {
    draw();
    // Row 1's right-edge control is Update now.
    click(row_control(1, 6.0f));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(app.toast->text, "Checking for a newer video engine\u2026");
}

struct NetworksCard : ::testing::Test, CardFixture {
    NetworksCard() {
        body = [this] { show_networks_card(palette, settings, app); };
        adapters = {adapter("eth0", "192.0.2.2"), adapter("wlan0", "198.51.100.4")};
    }
};

// With combining off, clicking eth0's switch leaves settings.networks alone. With it on, the
// clicks append wlan0 then eth0 after the stale gone0, and a second click on wlan0 removes it. The
// clock never moves, so the adapters are listed once.
TEST_F(NetworksCard, AdapterSwitchesWorkOnlyWhileCombining) {
    settings.networks = {"gone0"};
    click(row_control(1, 20.0f));  // eth0's switch, faded
    EXPECT_EQ(settings.networks, std::vector<std::string>{"gone0"});

    settings.bond_networks = true;
    click(row_control(2, 20.0f));  // wlan0
    click(row_control(1, 20.0f));  // eth0
    EXPECT_EQ(settings.networks, (std::vector<std::string>{"gone0", "wlan0", "eth0"}));
    click(row_control(2, 20.0f));
    EXPECT_EQ(settings.networks, (std::vector<std::string>{"gone0", "eth0"}));
    EXPECT_EQ(adapter_listings, 1) << "no second listing within 3 s";

    EXPECT_FALSE(app.network_window_open);
    // The Setup Guide button sits 80 points in from the edge of row 0, left of the combining
    // switch.
    click(row_control(0, 80.0f));  // "Setup Guide", left of the combining switch
    EXPECT_TRUE(app.network_window_open);
}

// Moving the clock 3001 ms past the first listing makes the next draw list again, now with no
// adapters. That is the second listing, and the no-networks line appears.
TEST_F(NetworksCard, ARemovedAdapterLeavesWithinThreeSeconds) {
    EXPECT_EQ(draw().find(kNoNetworksFound), std::string::npos);
    adapters.clear();
    advance(std::chrono::milliseconds(3001));
    EXPECT_NE(draw().find(kNoNetworksFound), std::string::npos);
    EXPECT_EQ(adapter_listings, 2);
}

TEST(AboutCard, ShowFolderOpensTheDataFolder) {
    CardFixture fixture;
    fixture.body = [&] { show_about_card(fixture.palette, fixture.settings, fixture.app); };
    fixture.draw();
    // Row 1's right-edge control on the About card is the folder button. It hands the engine's
    // data_dir to open_folder.
    fixture.click(fixture.row_control(1, 6.0f));
    EXPECT_EQ(fixture.opened, std::vector<std::string>{fixture.harness.engine->data_dir.string()});
}

}  // namespace
}  // namespace qvn
