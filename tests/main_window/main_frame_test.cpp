#include "ui/main_window/main_frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "imgui.h"
#include "imgui_internal.h"
#include "main_window/frame_fixture.hpp"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/window/input_keys.hpp"

namespace qvn {
namespace {

using test::FrameFixture;

TEST(MainFrame, FirstFrameAppliesThemeZoomAndIconOnce) {
    FrameFixture f;
    f.frame();
    EXPECT_EQ(f.theme, ThemeMode::Automatic);
    EXPECT_FLOAT_EQ(f.zoom, 1.0f);
    EXPECT_EQ(f.window.count("icon"), 1u);
    EXPECT_EQ(f.window.icon_size, 64);
    EXPECT_EQ(f.window.dark_title_bar, false);
    f.frame();
    EXPECT_EQ(f.window.count("icon"), 1u);
    // Only the accent changes: visuals and title bar again, no new icon.
    f.set_engine([](EngineState& s) { s.settings.accent = 3; });
    f.frame();
    EXPECT_EQ(f.window.count("icon"), 1u);
    EXPECT_EQ(f.window.count("light-title"), 2u);
}

TEST(MainFrame, BackgroundStartHidesTheWindowInItsFirstSixFrames) {
    FrameFixture f(MainAppStart{std::nullopt, true});
    for (int i = 0; i < 8; ++i) f.frame();
    EXPECT_EQ(f.window.count("hide"), 6u);
    EXPECT_TRUE(f.memory_trim);
    // An IPC "show" brings it back.
    f.set_engine([](EngineState& s) { s.show_window = true; });
    f.frame();
    EXPECT_FALSE(f.app.hidden);
    EXPECT_TRUE(f.window.visible);
    EXPECT_EQ(f.window.commands.back(), "focus");
    f.frame();
    EXPECT_FALSE(f.memory_trim);
}

TEST(MainFrame, CloseWithNothingRunningEndsTheLoop) {
    FrameFixture f;
    f.harness.add_record(Status::Paused);
    f.frame(true);
    EXPECT_EQ(f.loop_ends, 1);
    EXPECT_FALSE(f.app.quit_confirm_open);
}

TEST(MainFrame, CloseWhileDownloadingAsksAndEscapeKeepsRunning) {
    FrameFixture f;
    f.harness.add_record(Status::Downloading, "a.bin");
    f.harness.add_record(Status::Downloading, "b.bin");
    f.frame(true);
    EXPECT_EQ(f.loop_ends, 0);
    EXPECT_TRUE(f.app.quit_confirm_open);
    f.frame();
    EXPECT_TRUE(f.window_drawn("quit-confirm"));
    f.ui.press_escape();
    f.frame();
    EXPECT_FALSE(f.app.quit_confirm_open);
    EXPECT_EQ(f.loop_ends, 0);
}

TEST(MainFrame, QuitConfirmationQuitLetsTheCloseThrough) {
    FrameFixture f;
    f.harness.add_record(Status::Downloading);
    f.frame(true);
    f.frame();
    ImGuiWindow* dialog = ImGui::FindWindowByName("quit-confirm");
    ASSERT_NE(dialog, nullptr);
    // The Quit button sits under the icon, title and text; find it by scanning the dialog.
    bool ended = false;
    for (float y = dialog->Pos.y + 24.0f; y < dialog->Pos.y + dialog->Size.y && !ended; y += 6.0f) {
        f.click({dialog->Pos.x + dialog->Size.x / 2.0f, y});
        ended = f.loop_ends > 0;
        if (!f.app.quit_confirm_open && !ended) break;  // hit Cancel first: the layout is wrong
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(f.app.quit_allowed);
}

TEST(MainFrame, TrayIconHidesOnClose) {
    struct Tray final : TrayCommandReceiver {
        std::vector<TrayCommand> receive_all() override { return {}; }
        void set_tooltip(const std::string&) override {}
    };
    FrameFixture f;
    f.app.tray_commands = std::make_unique<Tray>();
    f.harness.add_record(Status::Downloading);
    f.frame(true);
    EXPECT_TRUE(f.app.hidden);
    EXPECT_FALSE(f.window.visible);
    EXPECT_EQ(f.loop_ends, 0);
}

TEST(MainFrame, IpcQuitAndLoadNotice) {
    FrameFixture f;
    f.set_engine([](EngineState& s) {
        s.quit_requested = true;
        s.load_notice = "state.json could not be read";
    });
    f.frame();
    EXPECT_EQ(f.loop_ends, 1);
    ASSERT_TRUE(f.app.toast.has_value());
    EXPECT_EQ(f.app.toast->shown_at, f.now_value + std::chrono::seconds(6));
    EXPECT_TRUE(toast_visible(*f.app.toast, f.now_value + std::chrono::milliseconds(9999)));
}

TEST(MainFrame, CtrlNOpensTheNewDownloadWindow) {
    FrameFixture f;
    f.ui.press_key(kKeyN);
    f.frame();
    EXPECT_FALSE(f.app.new_download.has_value());
    f.frame();  // the key is let go
    f.ui.press_key(kKeyN, true);
    f.frame();
    EXPECT_TRUE(f.app.new_download.has_value());
}

TEST(MainFrame, CtrlVOpensTheCopiedLinkOncePerPress) {
    FrameFixture f;
    f.clipboard.link = "https://example.com/a.zip";
    f.ui.press_key(kKeyV, true);
    f.frame();
    ASSERT_TRUE(f.app.new_download.has_value());
    EXPECT_EQ(f.app.new_download->link_text, "https://example.com/a.zip");
    f.clipboard.link = "https://example.com/b.zip";
    const int reads = f.clipboard.reads;
    f.ui.press_key(kKeyV, true);  // the same press, held: no second read
    f.frame();
    EXPECT_EQ(f.clipboard.reads, reads);
    EXPECT_EQ(f.app.new_download->link_text, "https://example.com/a.zip");

    f.app.new_download.reset();
    f.clipboard.link.reset();
    f.frame();
    f.ui.press_key(kKeyV, true);
    f.frame();
    EXPECT_FALSE(f.app.new_download.has_value()) << "no link on the clipboard, nothing opens";
}

// Where the keyboard is when the paste comes.
enum class PasteField { Search, SettingsNumber, LinkBox };

// Gives a text field the keyboard focus the way a user does: a click into the search field; a
// click on a number field of the Settings page (Maximum speed, enabled), which turns it into a
// text field; or the New Download window, whose link box takes the focus when it opens. False
// when no text field took it.
bool focus_text_field(FrameFixture& f, PasteField field) {
    const auto editing = [] { return GImGui->ActiveId != 0 && GImGui->ActiveId == GImGui->InputTextState.ID; };
    f.frame();
    switch (field) {
        case PasteField::Search:
            f.click({1058.0f - 100.0f, 20.0f});
            break;
        case PasteField::SettingsNumber: {
            f.set_engine([](EngineState& s) { s.settings.speed_limit_kib = 2048; });
            f.app.view = SidebarView::Settings;
            f.frame();
            // Down the number fields' column, left of the switches at the rows' right ends.
            ImGuiWindow* central = ImGui::FindWindowByName("central-panel");
            if (central == nullptr) return false;
            const float x = central->Pos.x + std::min(central->Size.x - 44.0f, 680.0f) - 70.0f;
            for (float y = central->Pos.y + 60.0f; y < central->Pos.y + central->Size.y && !editing(); y += 6.0f) {
                f.click({x, y});
                f.frame();  // the clicked number field turns into a text field
            }
            break;
        }
        case PasteField::LinkBox:
            open_new_download_dialog(f.app, std::nullopt);
            f.app.new_download->link_text = "https://first.example.org/x.zip\n";
            f.frame();
            break;
    }
    f.frame();
    return editing();
}

// Ctrl+V (or Shift+Insert) in a text field: the toolkit pastes into the field, and a pasted link
// opens New Download with only that link, outside Settings and when no New Download is open.
TEST(MainFrame, ALinkPastedIntoATextFieldOpensNewDownload) {
    const std::string link = "https://example.com/a.zip";
    const struct {
        const char* name;
        PasteField field;
        std::string pasted;
        bool shift_insert;
        bool opens;
    } cases[] = {
        {"a link", PasteField::Search, "  " + link + "\n", false, true},
        {"a link by Shift+Insert", PasteField::Search, link, true, true},
        {"shorter than 4 bytes", PasteField::Search, "htt", false, false},
        {"not http", PasteField::Search, "ftp://example.com/a.zip", false, false},
        {"in Settings", PasteField::SettingsNumber, link, false, false},
        {"New Download open", PasteField::LinkBox, link, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameFixture f;
        f.harness.add_record(Status::Paused, "alpha.zip");
        f.clipboard.field_text = c.pasted;
        ASSERT_TRUE(focus_text_field(f, c.field));
        const std::optional<std::string> link_box_before =
            f.app.new_download ? std::optional(f.app.new_download->link_text) : std::nullopt;
        f.ui.press_key(c.shift_insert ? kKeyInsert : kKeyV, !c.shift_insert, c.shift_insert);
        f.frame();
        f.frame();
        if (c.field == PasteField::Search) {
            EXPECT_NE(f.app.search.find(c.pasted.substr(0, 3)), std::string::npos) << "the field took the paste";
        }
        const std::optional<std::string> link_box =
            f.app.new_download ? std::optional(f.app.new_download->link_text) : std::nullopt;
        if (c.opens) {
            EXPECT_EQ(link_box, link) << "New Download with only the link";
        } else if (link_box_before) {
            ASSERT_TRUE(link_box.has_value());
            EXPECT_NE(link_box->find(*link_box_before), std::string::npos) << "the open window keeps its links";
        } else {
            EXPECT_EQ(link_box, std::nullopt);
        }
    }
}

TEST(MainFrame, StatusWatchAnnouncesOnlyChanges) {
    FrameFixture f;
    const auto done = f.harness.add_record(Status::Completed, "old.zip");
    const auto running = f.harness.add_record(Status::Downloading, "new.zip");
    f.frame();
    EXPECT_FALSE(f.app.toast.has_value());
    f.set_engine([&](EngineState& s) { s.find(running)->status = Status::Completed; });
    f.frame();
    ASSERT_TRUE(f.app.toast.has_value());
    EXPECT_EQ(f.app.toast->text, "Downloaded \u201cnew.zip\u201d");
    f.set_engine([&](EngineState& s) { s.find(done)->status = Status::Failed; });
    f.frame();
    EXPECT_EQ(f.app.toast->text, "\u201cold.zip\u201d failed");
}

TEST(MainFrame, DetailsPanelOnlyForAListedSelectionOutsideSettings) {
    FrameFixture f;
    const auto id = f.harness.add_record(Status::Paused);
    f.frame();
    EXPECT_FALSE(f.window_drawn("details-panel"));
    f.app.selection = id;
    f.frame();
    EXPECT_TRUE(f.window_drawn("details-panel"));
    f.app.view = SidebarView::Settings;
    f.frame();
    EXPECT_FALSE(f.window_drawn("details-panel"));
    f.app.view = SidebarView::AllDownloads;
    f.app.selection = 999;
    f.frame();
    EXPECT_FALSE(f.window_drawn("details-panel"));
    EXPECT_EQ(f.app.selection, 999u);
}

TEST(MainFrame, RowClickSelectsAndSecondClickClears) {
    FrameFixture f;
    const auto id = f.harness.add_record(Status::Paused);
    f.frame();
    f.frame();
    const Vec2 on_row{520.0f, 240.0f};  // under the speed card
    f.click(on_row);
    EXPECT_EQ(f.app.selection, id);
    f.ui.set_frame_time(1.0);  // far apart: not a double click
    f.frame();
    f.ui.set_frame_time(1.0 / 60.0);
    f.click(on_row);
    EXPECT_FALSE(f.app.selection.has_value());
}

// A row is selected by a click, a press and a release both on it: a press dragged away from the
// row selects nothing. A double click on a finished download opens it.
TEST(MainFrame, ARowIsSelectedByPressAndReleaseOnIt) {
    FrameFixture f;
    const auto id = f.harness.add_record(Status::Completed, "done.zip");
    f.frame();
    f.frame();
    const Vec2 on_row{520.0f, 240.0f};  // under the speed card
    f.ui.move_mouse(on_row);
    f.frame();
    f.ui.set_mouse_down(true);
    f.frame();
    EXPECT_FALSE(f.app.selection.has_value()) << "a press alone selects nothing";
    for (float y = on_row.y; y <= on_row.y + 200.0f; y += 50.0f) {
        f.ui.move_mouse({on_row.x, y});
        f.frame();
    }
    f.ui.set_mouse_down(false);
    f.frame();
    f.frame();
    EXPECT_FALSE(f.app.selection.has_value()) << "released away from the row";

    f.ui.set_frame_time(1.0);  // far apart from the press before
    f.ui.move_mouse(on_row);
    f.frame();
    f.ui.set_frame_time(1.0 / 60.0);
    f.click(on_row);
    EXPECT_EQ(f.app.selection, id);
    EXPECT_TRUE(f.desktop.calls.empty());
    f.click(on_row);  // the second click of a double click
    ASSERT_EQ(f.desktop.calls.size(), 1u);
    EXPECT_EQ(f.desktop.calls.front().rfind("open ", 0), 0u) << f.desktop.calls.front();
    EXPECT_EQ(f.app.selection, id);
}

// The details panel's speed limit takes typed digits after one click, like the Settings fields.
TEST(MainFrame, TheDetailsSpeedLimitIsTypedAfterOneClick) {
    FrameFixture f;
    const auto id = f.harness.add_record(Status::Paused);
    f.app.selection = id;
    f.frame();
    f.frame();
    // Single clicks down the panel's value column; a click never follows the last within the
    // toolkit's double-click distance.
    ASSERT_TRUE(f.click_down("details-panel", [&] { return f.app.speed_limit_edit.has_value(); }, 0.75f))
        << "no click opened the speed limit for typing";
    f.frame();  // the text field is drawn and asks for the keyboard,
    f.frame();  // which it has from this frame on
    f.ui.type_text("2048");
    f.frame();
    f.ui.press_key(kKeyEnter);
    f.frame();
    EXPECT_EQ(f.harness.record(id).speed_limit, 2048u * 1024u);
    EXPECT_FALSE(f.app.speed_limit_edit.has_value());
}

TEST(MainFrame, FallbackFontsLoadOnce) {
    FrameFixture f;
    f.harness.add_record(Status::Paused, "\u4e2d\u6587.zip");
    f.frame();
    f.frame();
    EXPECT_EQ(f.fallback_loads, 1);
}

TEST(MainFrame, SpeedSamplesOncePerSecond) {
    FrameFixture f;
    f.frame();
    f.frame();
    EXPECT_TRUE(f.app.speed_history.empty());
    f.advance(std::chrono::milliseconds(1000));
    f.frame();
    f.frame();
    EXPECT_EQ(f.app.speed_history.size(), 1u);
}

}  // namespace
}  // namespace qvn

namespace qvn {
namespace {

TEST(TopBar, ThemeToggleAndQueueSwitch) {
    FrameFixture f;
    f.frame();
    f.frame();
    ImGuiWindow* central = ImGui::FindWindowByName("central-panel");
    ASSERT_NE(central, nullptr);
    // Right to left from the content's right edge (1058): search 218, gap 10, the theme group 72.
    const float group_left = 1058.0f - 218.0f - 10.0f - 72.0f;
    f.set_engine([](EngineState& s) { s.dirty = false; });
    f.click({group_left + 3.0f + 16.0f, 2.0f + 18.0f});
    {
        std::lock_guard lock(f.harness.engine->state_mutex);
        EXPECT_EQ(f.harness.engine->state.settings.theme, 2);  // light visuals: switch to dark
        EXPECT_TRUE(f.harness.engine->state.dirty);
        f.harness.engine->state.dirty = false;
    }
    const float tools_left = group_left - 10.0f - 104.0f;
    f.click({tools_left + 67.0f + 16.0f, 2.0f + 18.0f});
    std::lock_guard lock(f.harness.engine->state_mutex);
    EXPECT_TRUE(f.harness.engine->state.queue_stopped);
    EXPECT_FALSE(f.harness.engine->state.dirty);
}

TEST(TopBar, TypingSearchesAndEscapeClears) {
    FrameFixture f;
    f.harness.add_record(Status::Paused, "alpha.zip");
    f.frame();
    f.click({1058.0f - 100.0f, 20.0f});
    f.ui.type_text("zz");
    f.frame();
    EXPECT_EQ(f.app.search, "zz");
    f.ui.press_escape();
    f.frame();
    EXPECT_TRUE(f.app.search.empty());
}

TEST(SidePanelFrame, ClickingARowChangesTheView) {
    FrameFixture f;
    f.frame();
    // Library rows start under the title (26), 12 points and the heading; "Queue" is the third row.
    for (float y = 60.0f; y < 200.0f && f.app.view != SidebarView::Queue; y += 10.0f) {
        f.click({100.0f, y});
        if (f.app.view == SidebarView::Queue) break;
    }
    EXPECT_EQ(f.app.view, SidebarView::Queue);
}

}  // namespace
}  // namespace qvn
