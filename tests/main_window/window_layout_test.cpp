// The main window's measures, read back from what a frame lays out and paints: the panels' and
// dialogs' frames painted whole, the fixed details panel, exact vertical gaps, the gap under the
// speed card, the side panel's section headings, the dialogs' text at the body size, the toast
// inside the window,
// Escape over stacked dialogs, Ctrl+V's request and the first frame's glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <optional>
#include <string>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "main_window/frame_fixture.hpp"
#include "support/painted_area.hpp"
#include "support/painted_text.hpp"
#include "support/toast_checks.hpp"
#include "ui/dialogs/confirmations.hpp"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/fonts/fonts.hpp"
#include "ui/main_window/details_panel.hpp"
#include "ui/main_window/main_frame.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/layout/toast_plate.hpp"
#include "ui/main_window/toasts.hpp"
#include "ui/painting/color.hpp"
#include "ui/window/input_keys.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {
namespace {

using test::FrameFixture;
using test::Painted;

ImGuiWindow* drawn_window(const std::string& name) {
    ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    return window != nullptr && window->Active ? window : nullptr;
}

// A child window is named after its parent's path; found by its own name.
ImGuiWindow* drawn_child(const std::string& own_name) {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (window->Active && std::string(window->Name).find("/" + own_name + "_") != std::string::npos) return window;
    }
    return nullptr;
}

Painted painted(const ImGuiWindow* window, std::optional<Rgba> colour, float from_y = -FLT_MAX, float to_y = FLT_MAX) {
    return test::painted(*window->DrawList, colour, from_y, to_y);
}

Palette palette_of(FrameFixture& f) { return make_palette(f.ui.services().dark); }

// The layout places items on whole pixels and fills are drawn on half pixels: a measure read back
// from the paint is exact to within one pixel.
constexpr float kPixel = 1.0f;

TEST(VerticalSpace, GivesExactlyTheNamedGapWhateverTheItemSpacing) {
    HeadlessUi ui;
    for (const float spacing : {0.0f, 2.0f, 6.0f, 8.0f}) {
        for (const float gap : {2.0f, 4.0f, 6.0f, 12.0f, 16.0f}) {
            SCOPED_TRACE(testing::Message() << "item spacing " << spacing << ", gap " << gap);
            float first_top = 0.0f, above = 0.0f, below = 0.0f, area_top = 0.0f, placed = 0.0f, after_placed = 0.0f,
                  under_row = 0.0f;
            ui.frame([&] {
                ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, spacing));
                ImGui::BeginChild("area", ImVec2(200.0f, 300.0f));
                area_top = ImGui::GetCursorScreenPos().y;
                vertical_space(gap);  // before the first item: from the area's top
                ImGui::Dummy(ImVec2(10.0f, 10.0f));
                first_top = ImGui::GetItemRectMin().y;
                ImGui::Dummy(ImVec2(10.0f, 10.0f));
                above = ImGui::GetItemRectMax().y;
                vertical_space(gap);
                ImGui::Dummy(ImVec2(10.0f, 10.0f));
                below = ImGui::GetItemRectMin().y;
                // A row of a tall item and a shorter one beside it, placed lower.
                ImGui::Dummy(ImVec2(10.0f, 24.0f));
                const float row_bottom = ImGui::GetItemRectMax().y;
                ImGui::SameLine();
                ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 4.0f);
                ImGui::Dummy(ImVec2(10.0f, 10.0f));
                vertical_space(gap);
                ImGui::Dummy(ImVec2(10.0f, 10.0f));
                under_row = ImGui::GetItemRectMin().y - row_bottom;
                placed = ImGui::GetCursorScreenPos().y + 40.0f;  // a cursor placed by hand
                ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, placed));
                vertical_space(gap);
                ImGui::Dummy(ImVec2(10.0f, 10.0f));
                after_placed = ImGui::GetItemRectMin().y;
                ImGui::EndChild();
                ImGui::PopStyleVar();
            });
            EXPECT_FLOAT_EQ(first_top - area_top, gap);
            EXPECT_FLOAT_EQ(below - above, gap);
            EXPECT_FLOAT_EQ(after_placed - placed, gap);
            EXPECT_FLOAT_EQ(under_row, gap + 4.0f) << "from the lower item's bottom";
        }
    }
}

Download long_named(std::uint64_t id, Status status) {
    Download d;
    d.id = id;
    d.url = "http://h/a.iso";
    d.dir = "/srv";
    d.file_name = std::string(200, 'n') + ".iso";
    d.status = status;
    d.total = 1000;
    d.segments = {Segment{0, 499, 200}, Segment{500, 999, 700}};
    return d;
}

// A 232-wide panel leaves a long name the whole first row, clipped at the panel's edge; the
// buttons keep their sizes on the rows under it, 8 apart; then 6 to the segment map, 4 to the rows.
TEST(DetailsPanelLayout, FixedWidthClippedNameAndItsGaps) {
    for (const Status status : {Status::Completed, Status::Paused}) {
        SCOPED_TRACE(static_cast<int>(status));
        FrameFixture f;
        f.set_engine([&](EngineState& s) { s.downloads = {long_named(1, status)}; });
        f.app.selection = 1;
        f.frame();
        f.frame();
        const ImGuiWindow* panel = drawn_window("details-panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(panel->Size.x, 232.0f);
        EXPECT_FLOAT_EQ(panel->Pos.x, kMainWindowDisplay.x - 4.0f - 232.0f);
        const ImGuiWindow* central = drawn_window("central-panel");
        ASSERT_NE(central, nullptr);
        EXPECT_FLOAT_EQ(central->Pos.x + central->Size.x, panel->Pos.x - 12.0f) << "the list keeps the rest";

        const ImGuiWindow* content = drawn_child("details-panel##content");
        ASSERT_NE(content, nullptr);
        const Palette palette = palette_of(f);
        const float content_left = panel->Pos.x + 20.0f;
        const float content_right = panel->Pos.x + 232.0f - 20.0f;
        const auto row = [&](int n) { return panel->Pos.y + 14.0f + static_cast<float>(n) * (28.0f + 8.0f); };
        const Rgba secondary_pill = pill_button_fill(palette, false, false, false);

        const Painted name = painted(content, palette.text, row(0), row(0) + 28.0f);
        ASSERT_FALSE(name.empty());
        EXPECT_NEAR(name.min_x, content_left, 2.0f);
        EXPECT_NEAR(name.max_x, content_right, kPixel) << "one line, clipped at the edge";
        EXPECT_TRUE(painted(content, secondary_pill, row(0), row(0) + 28.0f).empty());

        // Completed: "Open" (the rightmost) and "Show in Folder" share a row; "Copy Link" goes under them.
        // Otherwise "Show in Folder" and "Copy Link" each take a row.
        const Painted first = painted(content, status == Status::Completed ? palette.accent : secondary_pill, row(1),
                                      row(1) + 28.0f);
        ASSERT_FALSE(first.empty());
        EXPECT_NEAR(first.min_y, row(1), kPixel);
        EXPECT_NEAR(first.max_x, content_right, kPixel);
        if (status == Status::Completed) {
            const Painted beside = painted(content, secondary_pill, row(1), row(1) + 28.0f);
            ASSERT_FALSE(beside.empty());
            // Each fill's painted edge lies half a pixel inside its rectangle.
            EXPECT_NEAR(first.min_x - beside.max_x - 1.0f, 8.0f, 0.5f);
        }
        const Painted last = painted(content, secondary_pill, row(2), row(2) + 28.0f);
        ASSERT_FALSE(last.empty());
        EXPECT_NEAR(last.min_y, row(2), kPixel);
        EXPECT_NEAR(last.max_x, content_right, kPixel);
        const float title_bottom = row(2) + 28.0f;

        const ImGuiWindow* rows = drawn_child("details-left");
        ASSERT_NE(rows, nullptr);
        if (status == Status::Completed) {
            EXPECT_NEAR(rows->Pos.y, title_bottom + 6.0f, kPixel);
        } else {
            const Painted strip = painted(content, palette.control_bg, title_bottom + 1.0f);
            ASSERT_FALSE(strip.empty());
            EXPECT_NEAR(strip.min_y, title_bottom + 6.0f, kPixel);
            EXPECT_NEAR(rows->Pos.y, strip.min_y + 12.0f + 4.0f, kPixel);
        }
        // A label cell of 84, 8 more, then the value.
        const Painted values = painted(rows, palette.text);
        ASSERT_FALSE(values.empty()) << "the values have room beside their labels";
        EXPECT_NEAR(values.min_x, rows->Pos.x + 84.0f + 8.0f, 1.5f);
    }
}

// Under the speed card comes 12 of space and then the next item: the download strip while a
// download runs, else the list. The card's switch is placed by hand inside the card; it must not
// make the card look taller to the layout.
TEST(SpeedCardLayout, TwelveUnderTheCardWhateverFollows) {
    for (const Status status : {Status::Downloading, Status::Paused}) {
        SCOPED_TRACE(static_cast<int>(status));
        FrameFixture f;
        f.set_engine([&](EngineState& s) { s.downloads = {long_named(1, status)}; });
        f.frame();
        f.frame();
        const ImGuiWindow* content = drawn_child("central-panel##content");
        ASSERT_NE(content, nullptr);
        const Palette palette = palette_of(f);
        // The card's top from its title, painted 16 under it.
        float top = -1.0f;
        for (const test::PaintedLine& line : test::painted_lines(*content->DrawList)) {
            if (line.text == "SPEED") top = line.top - 16.0f;
        }
        ASSERT_GE(top, 0.0f) << "the card is drawn";
        const float bottom = top + 148.0f;
        // Fills are drawn half a pixel inside their rectangles.
        EXPECT_NEAR(painted(content, palette.card_bg, top, bottom + 1.0f).max_y + 0.5f, bottom, kPixel)
            << "the card is 148 tall";
        float next_top = 0.0f;
        if (status == Status::Downloading) {
            const Painted strip = painted(content, palette.card_bg, bottom + 2.0f);
            ASSERT_FALSE(strip.empty()) << "the running download has its strip";
            next_top = strip.min_y - 0.5f;
        } else {
            const ImGuiWindow* list = drawn_child("download-list");
            ASSERT_NE(list, nullptr);
            next_top = list->Pos.y;
        }
        EXPECT_FLOAT_EQ(next_top - bottom, 12.0f) << "card " << top << ".." << bottom << ", next " << next_top;
    }
}

// A section heading of the side panel is 4 of space, a row of the interact height (26) with the
// heading centred in it, and 2 of space; the navigation rows (28) stand 2 apart and the
// Categories block starts 10 under the last Library row.
TEST(SidePanelLayout, SectionHeadingsAreRowsOfTheInteractHeight) {
    FrameFixture f;
    const float heading = 4.0f + 26.0f + 2.0f;
    struct Case {
        SidebarView view;
        const char* heading_text;
        float first_row;  // from the navigation's top
    };
    const float library_rows = 5.0f * 28.0f + 4.0f * 2.0f;
    const Case cases[] = {
        {SidebarView::AllDownloads, "Library", heading},
        {SidebarView::Video, "Categories", heading + library_rows + 10.0f + heading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading_text);
        f.app.view = c.view;
        f.frame();
        f.frame();
        const ImGuiWindow* nav = drawn_child("sidebar-nav");
        ASSERT_NE(nav, nullptr);
        const Palette palette = palette_of(f);
        const Painted selected = painted(nav, with_alpha(palette.text, palette.dark ? 30 : 20));
        ASSERT_FALSE(selected.empty());
        EXPECT_NEAR(selected.min_y - 0.5f, nav->Pos.y + c.first_row, 0.5f) << "the first row of the section";

        const ImU32 secondary = to_draw_color(palette.text_secondary);
        const FontRef heading_font = ui_services().fonts.get(kBoldFamily, 11.0f);
        bool found = false;
        for (const test::PaintedLine& line : test::painted_lines(*nav->DrawList)) {
            if (line.text != c.heading_text || line.colour != secondary) continue;
            found = true;
            EXPECT_EQ(line.font, heading_font.font);
            EXPECT_NEAR(line.size, heading_font.size, 0.01f);
            const float row_top = nav->Pos.y + c.first_row - heading + 4.0f;
            EXPECT_NEAR(line.top + line.size / 2.0f, row_top + 13.0f, 1.0f) << "centred on its 26 row";
            EXPECT_NEAR(line.left, nav->Pos.x + 8.0f, 1.0f);
        }
        EXPECT_TRUE(found) << "the heading is painted";
    }
}

float wrapped_height(std::string_view text, float width) {
    const FontRef font = ui_services().fonts.get(body_text_family(), body_text_size());
    return font.font->CalcTextSizeA(font.size, FLT_MAX, width, text.data(), text.data() + text.size()).y;
}

float line_height(const char* family, float size) { return ui_services().fonts.get(family, size).size; }

// Each dialog: icon 66, the title at 16, its gap of 4, the text at the body size, the gap before
// the first button; the button's top is where those add up to.
TEST(DialogLayout, BodyTextAtTheDefaultSizeAndExactGaps) {
    FrameFixture f;
    f.set_engine([](EngineState& s) {
        Download running = long_named(1, Status::Downloading);
        running.file_name = "running.iso";
        Download done = running;
        done.id = 2;
        done.status = Status::Completed;
        done.file_name = "a rather long file name for the delete line to wrap over two lines.pdf";
        s.downloads = {running, done};
    });
    f.frame();
    const Palette palette = palette_of(f);
    ASSERT_EQ(body_text_size(), 13.5f);
    struct Case {
        const char* window;
        float width;
        std::string text;
        Rgba button;
        float between;  // from the text to the first button: its gap and the rows between
    };
    const Case cases[] = {
        {"quit-confirm", 300.0f, "1 download is in progress. They will pause and resume the next time you open the app.",
         palette.accent, 16.0f},
        {"clear-downloads", 320.0f, clear_downloads_text(1, 0), palette.accent, 12.0f + kToggleSwitchSize.y + 16.0f},
        {"delete-confirm", 300.0f,
         "\u201ca rather long file name for the delete line to wrap over two lines.pdf\u201d will be permanently deleted "
         "from disk.",
         palette.danger, 16.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        f.app.quit_confirm_open = std::string(c.window) == "quit-confirm";
        f.app.clear_dialog = std::string(c.window) == "clear-downloads" ? 0 : kClearDialogClosed;
        if (std::string(c.window) == "delete-confirm") f.app.delete_confirm = 2;
        f.frame();
        f.frame();
        const ImGuiWindow* dialog = drawn_window(c.window);
        ASSERT_NE(dialog, nullptr);
        const float top = dialog->Pos.y + 24.0f;
        const float spacing = ImGui::GetStyle().ItemSpacing.y;
        const float text_top = top + 66.0f + spacing + line_height(kBoldFamily, 16.0f) + 4.0f;
        const float button_top = text_top + wrapped_height(c.text, c.width) + c.between;
        const Painted button = painted(dialog, c.button, top + 66.0f);
        ASSERT_FALSE(button.empty());
        EXPECT_NEAR(button.min_y, button_top, kPixel);

        if (std::string(c.window) == "delete-confirm") {
            // Centred: as much room on the left of the line as on its right.
            const Painted line = painted(dialog, palette.text_secondary, text_top, button_top);
            ASSERT_FALSE(line.empty());
            const float left = line.min_x - (dialog->Pos.x + 24.0f);
            const float right = dialog->Pos.x + 24.0f + c.width - line.max_x;
            EXPECT_GT(left, 4.0f);
            EXPECT_NEAR(left, right, 2.0f);
        }
        f.app.quit_confirm_open = false;
        f.app.clear_dialog = kClearDialogClosed;
        f.app.delete_confirm.reset();
    }
}

TEST(ToastLayout, LongNoticesWrapInsideTheWindowShortOnesKeepTheirPlace) {
    HeadlessUi ui(kMainWindowDisplay);
    const FontRef font = ui.services().fonts.get(body_text_family(), body_text_size());
    const std::string notice = test::long_notice();
    ASSERT_GE(notice.size(), 300u);
    for (const float width : {kMainWindowDisplay.x, 760.0f}) {
        SCOPED_TRACE(width);
        const ToastLayout long_one = toast_layout({width, 720.0f}, font, notice, width / 2.0f + kToastShiftRight);
        EXPECT_GE(long_one.plate.min.x, kToastTop);
        EXPECT_LE(long_one.plate.max.x, width - kToastTop);
        EXPECT_FLOAT_EQ(long_one.plate.min.y, kToastTop);
        EXPECT_GT(long_one.plate.height(), 2.0f * font.size + 2.0f * kToastMarginY) << "wrapped over lines";
        const ToastLayout short_one = toast_layout({width, 720.0f}, font, "Link copied", width / 2.0f + kToastShiftRight);
        EXPECT_FLOAT_EQ((short_one.plate.min.x + short_one.plate.max.x) / 2.0f, width / 2.0f + kToastShiftRight);
        EXPECT_FLOAT_EQ(short_one.plate.height(), font.size + 2.0f * kToastMarginY);
    }
}

// The main frame paints the plate as measured and the text wrapped on it, in either theme, on the
// widest and the narrowest window.
TEST(ToastPaint, ALongNoticesTextStaysOnItsPlate) {
    const struct {
        float width;
        bool dark;
    } cases[] = {{kMainWindowDisplay.x, false}, {760.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.dark ? " dark" : " light"));
        FrameFixture f(MainAppStart{}, {c.width, kMainWindowDisplay.y});
        f.ui.set_dark(c.dark);
        f.app.toast = Toast{test::long_notice(), f.now_value};
        f.frame();
        test::expect_toast_text_on_its_plate(c.dark);
    }
}

// The toolkit clips a window to its own rectangle, inset at the sides by half the window's padding:
// a frame painted under that clip loses its shadow and, for a dialog, its side strokes and round
// corners. Each frame reaches its shadow's full extent (cut only at the window's edge) and its
// plate fills its rectangle; the central panel lies under the side panels, so their shadows fall
// on it.
TEST(FramePainting, PlatesAndShadowsAreNotCutAtTheirWindows) {
    FrameFixture f;
    f.set_engine([](EngineState& s) { s.downloads = {long_named(1, Status::Completed), long_named(2, Status::Paused)}; });
    f.frame();
    const Palette palette = palette_of(f);
    struct Case {
        const char* window;
        FrameStyle style;
        void (*open)(MainApp&);
    };
    const Case cases[] = {
        {"left-panel", side_panel_frame(palette, {}), [](MainApp&) {}},
        {"details-panel", side_panel_frame(palette, {}), [](MainApp& app) { app.selection = 1; }},
        {"quit-confirm", modal_frame(palette), [](MainApp& app) { app.quit_confirm_open = true; }},
        {"clear-downloads", modal_frame(palette), [](MainApp& app) { app.clear_dialog = 0; }},
        {"delete-confirm", modal_frame(palette), [](MainApp& app) { app.delete_confirm = 2; }},
        {"new-download", modal_frame(palette), [](MainApp& app) { open_new_download_dialog(app, std::nullopt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        c.open(f.app);
        f.frame();
        f.frame();
        const ImGuiWindow* window = drawn_window(c.window);
        ASSERT_NE(window, nullptr);
        const Vec2 min{window->Pos.x, window->Pos.y};
        const Vec2 max{window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
        const Painted plate = painted(window, c.style.fill);
        ASSERT_FALSE(plate.empty());
        EXPECT_NEAR(plate.min_x, min.x, kPixel);
        EXPECT_NEAR(plate.max_x, max.x, kPixel);
        EXPECT_NEAR(plate.min_y, min.y, kPixel);
        EXPECT_NEAR(plate.max_y, max.y, kPixel);
        const ShadowBounds shadow = soft_shadow_bounds(min, max, c.style.shadow);
        const Painted all = painted(window, std::nullopt);
        EXPECT_NEAR(all.min_x, std::max(shadow.min.x, 0.0f), kPixel);
        EXPECT_NEAR(all.max_x, std::min(shadow.max.x, kMainWindowDisplay.x), kPixel);
        EXPECT_NEAR(all.min_y, std::max(shadow.min.y, 0.0f), kPixel);
        EXPECT_NEAR(all.max_y, std::min(shadow.max.y, kMainWindowDisplay.y), kPixel);
    }
    const auto& order = ImGui::GetCurrentContext()->Windows;
    const auto place = [&](const char* name) {
        return std::ranges::find(order, ImGui::FindWindowByName(name)) - order.begin();
    };
    EXPECT_LT(place("central-panel"), place("left-panel"));
    EXPECT_LT(place("central-panel"), place("details-panel"));
}

TEST(StackedDialogs, EscapeClosesOnlyTheTopmost) {
    FrameFixture f;
    f.harness.add_record(Status::Downloading, "a.bin");
    open_new_download_dialog(f.app, std::nullopt);
    f.app.quit_confirm_open = true;
    f.frame();
    f.ui.press_escape();
    f.frame();
    EXPECT_FALSE(f.app.quit_confirm_open);
    EXPECT_TRUE(f.app.new_download.has_value()) << "the window underneath stays";
    f.frame();
    f.ui.press_escape();
    f.frame();
    EXPECT_FALSE(f.app.new_download.has_value());
}

TEST(PasteShortcut, OpensTheWindowWithTheLinksCategoryFromTheStart) {
    FrameFixture f;
    f.set_engine([](EngineState& s) {
        s.settings.download_dir = "/srv/dl";
        s.settings.category_folders = true;
    });
    f.clipboard.link = "https://example.com/song.mp3";
    f.ui.press_key(kKeyV, true);
    f.frame();
    ASSERT_TRUE(f.app.new_download.has_value());
    EXPECT_EQ(f.app.new_download->link_text, "https://example.com/song.mp3");
    EXPECT_EQ(f.app.new_download->folder, "/srv/dl/Music");
    EXPECT_EQ(f.app.new_download->source, "manual");
}

TEST(FirstFrame, AlreadyHoldsTheGlyphsOfTheListsNames) {
    FrameFixture f;
    const std::u32string wide = U"\u4e2d\u6587\u8d44\u6599";
    f.harness.add_record(Status::Paused, "\u4e2d\u6587\u8d44\u6599.pdf");
    note_list_names(*f.harness.engine, f.ui.services());
    f.frame();
    const FontRef row_name = ui_services().fonts.get(kBoldFamily, 14.0f);
    for (const char32_t c : wide) {
        EXPECT_NE(row_name.font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << "U+" << std::hex
                                                                                        << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace qvn
