/*
 * The settings page and its cards are checked in a headless UI by clicking, typing and dragging at
 * points worked out from the row height and right-aligned controls. Card tests hold their own
 * Settings, while the SettingsView tests go through the engine-backed frame fixture. Those show
 * that drawing alone never changes or dirties the engine's settings and that a click is written
 * back. Pure helpers are also checked with worked numbers: slider saturation, page width, label
 * width and the text-size index.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "main_window/frame_fixture.hpp"
#include "settings/settings_ui_fixture.hpp"
#include "ui/controls/value_slider.hpp"
#include "ui/settings/cards/appearance_card.hpp"
#include "ui/settings/cards/capture_card.hpp"
#include "ui/settings/cards/downloads_card.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/settings/cards/speed_card.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {
namespace {

// Cards are drawn across this width, so right-aligned controls end at x = 800.
constexpr float kDisplayWidth = 800.0f;

// The vertical centre of row `i` of a card drawn at the top of the window.
float row_center(int i) { return static_cast<float>(i) * (kSettingRowHeight + 6.0f) + kSettingRowHeight / 2.0f; }

// The Body-style text width locates a slider, which sits left of its value text.
float body_text_width(const std::string& text) {
    const TextStyleFont& style = ui_services().visuals.text_style(TextStyle::Body);
    return detail::text_width(ui_services().fonts.get(style.family, style.size), text);
}

class SpeedCardTest : public ::testing::Test {
protected:
    // Row 0 of the speed card holds the switch, and row 1 holds the limit field. Both are hit 20
    // points in from the right edge.
    void show() { show_speed_card(ui.light, settings, fixture.app); }
    void click_switch() {
        ui.click({kDisplayWidth - 20.0f, row_center(0)}, [&] { show(); });
    }
    void type_limit(const std::string& text) {
        ui.type_into({kDisplayWidth - 20.0f, row_center(1)}, text, [&] { show(); });
    }

    test::AppFixture fixture;
    test::SettingsUi ui;
    Settings settings;
};

// Switching on from 0 writes 1024 and enables the field at once, so the next typing lands.
// Switching off writes 0 and disables the field, so later typing is ignored.
TEST_F(SpeedCardTest, TheSwitchSetsTheDefaultLimitAndEnablesTheFieldInTheSameFrame) {
    ASSERT_EQ(settings.speed_limit_kib, 0u);
    click_switch();
    EXPECT_EQ(settings.speed_limit_kib, 1024u);
    type_limit("4096");
    EXPECT_EQ(settings.speed_limit_kib, 4096u);
    click_switch();
    EXPECT_EQ(settings.speed_limit_kib, 0u);
    // Switched off, the field is disabled: typing changes nothing.
    type_limit("4096");
    EXPECT_EQ(settings.speed_limit_kib, 0u);
}

TEST_F(SpeedCardTest, TypedLimitsAreKeptWithinTheFieldsRange) {
    click_switch();
    // Typed limits are clamped to 16..10,000,000: "5" becomes 16 and "20000000" becomes
    // 10,000,000.
    const std::pair<std::string, std::uint64_t> cases[] = {{"5", 16}, {"20000000", 10'000'000}, {"16", 16}, {"777", 777}};
    for (const auto& [typed, expected] : cases) {
        type_limit(typed);
        EXPECT_EQ(settings.speed_limit_kib, expected) << "typed " << typed;
    }
}

// Doubles are truncated toward zero, so 7.9 becomes 7. Negatives and NaN give 0, and anything
// above the field type's maximum gives that maximum, e.g. 300 → 255 for a byte and 1e30 → the 32-
// or 64-bit maximum.
TEST(SliderWriteBack, SaturatesToTheFieldsType) {
    constexpr std::uint64_t kU8 = std::numeric_limits<std::uint8_t>::max();
    constexpr std::uint64_t kU32 = std::numeric_limits<std::uint32_t>::max();
    constexpr std::uint64_t kU64 = std::numeric_limits<std::uint64_t>::max();
    const struct {
        double value;
        std::uint64_t maximum;
        std::uint64_t expected;
    } cases[] = {
        {7.0, kU64, 7},       {7.9, kU64, 7},     {-3.0, kU8, 0},        {300.0, kU8, 255},
        {255.0, kU8, 255},    {1e30, kU32, kU32}, {1e30, kU64, kU64},    {std::numeric_limits<double>::quiet_NaN(), kU8, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(saturate_slider_value(c.value, c.maximum), c.expected) << c.value;
}

class DownloadsCardTest : public ::testing::Test {
protected:
    void show() { show_downloads_card(ui.light, settings, fixture.app); }
    // The slider of row `row` while its value text reads `text`.
    float slider_left(const std::string& text) {
        float left = 0.0f;
        ui.frame([&] {
            // The value text sits at the right edge, with item spacing between it and the 150-wide
            // slider. The slider's left therefore moves with the text, so "3" and "50" give
            // different lefts.
            left = kDisplayWidth - body_text_width(text) - ImGui::GetStyle().ItemSpacing.x - 150.0f;
            show();
        });
        return left;
    }
    static float x_of(float left, double value, double minimum, double maximum) {
        // This uses the slider's own knob formula, so a drag starts exactly on the knob.
        return slider_knob_x(left, left + 150.0f, slider_fraction(value, minimum, maximum));
    }

    test::AppFixture fixture;
    test::SettingsUi ui;
    Settings settings;
};

TEST_F(DownloadsCardTest, DraggingTheSimultaneousDownloadsSliderWritesItsValue) {
    settings.max_concurrent = 3;
    const float left = slider_left("3");
    ui.drag({x_of(left, 3, 1, 10), row_center(2)}, {x_of(left, 7, 1, 10), row_center(2)}, [&] { show(); });
    EXPECT_EQ(settings.max_concurrent, 7u);
}

// 50 lies outside 1..10 and survives three frames. The click at left + 80 is at fraction (80 −
// 11)/128 ≈ 0.54, which gives 1 + 0.54·9 ≈ 5.85 and becomes 6. On the retries row, 149 is past the
// rightmost knob centre, so it writes the maximum, 20.
TEST_F(DownloadsCardTest, AStoredValueAboveTheRangeStaysUntilTheSliderIsTouched) {
    settings.max_concurrent = 50;
    settings.max_retries = 0;
    const float left = slider_left("50");
    for (int i = 0; i < 3; ++i) ui.frame([&] { show(); });
    EXPECT_EQ(settings.max_concurrent, 50u);
    ui.click({left + 80.0f, row_center(2)}, [&] { show(); });
    EXPECT_EQ(settings.max_concurrent, 6u);
    // Retries on error, 0 to 20: its left end writes 0 and its right end 20.
    const float retries_left = slider_left("0");
    ui.click({retries_left + 149.0f, row_center(4)}, [&] { show(); });
    EXPECT_EQ(settings.max_retries, 20u);
}

// The Change button passes the current folder to pick_folder along with a shared FolderChoice
// slot. Frames before anything is stored keep the folder and do not ask again. The frame after
// store copies the chosen folder into download_dir.
TEST_F(DownloadsCardTest, ChangeAsksForThePickerAtTheCurrentFolderAndAChosenFolderReplacesIt) {
    settings.download_dir = "/srv/media/incoming";
    float button_width = 0.0f;
    ui.frame([&] {
        // The button's size is measured inside a frame because it depends on the loaded fonts.
        button_width = pill_button_size("Change\xe2\x80\xa6", false, 28.0f).x;
        show();
    });
    std::vector<std::string> picker_starts;
    std::shared_ptr<FolderChoice> picker_slot;
    fixture.app.settings_services.pick_folder = [&](const std::string& start, const std::shared_ptr<FolderChoice>& into) {
        picker_starts.push_back(start);
        picker_slot = into;
    };
    ui.click({kDisplayWidth - button_width / 2.0f, row_center(0)}, [&] { show(); });
    EXPECT_EQ(picker_starts, std::vector<std::string>{"/srv/media/incoming"});

    // Nothing chosen yet (or the picker was cancelled): the folder stays, and nothing asks again.
    ui.frame([&] { show(); });
    EXPECT_EQ(settings.download_dir, "/srv/media/incoming");
    EXPECT_EQ(picker_starts.size(), 1u);
    ASSERT_TRUE(picker_slot);
    picker_slot->store("/home/me/Videos");
    ui.frame([&] { show(); });
    EXPECT_EQ(settings.download_dir, "/home/me/Videos");
}

// The engine holds values that no control offers: 50 downloads, scale 1.2 and theme 7. Twenty
// frames and a scroll must leave them equal to before, with dirty still false, so drawing never
// normalizes a value.
TEST(SettingsView, DrawingThePageAloneChangesNothing) {
    test::FrameFixture f;
    f.app.view = SidebarView::Settings;
    Settings before;
    f.set_engine([&](EngineState& state) {
        state.settings.max_concurrent = 50;  // outside its slider's range
        state.settings.ui_scale = 1.2f;      // no text size of its own
        state.settings.theme = 7;            // no theme of its own
        state.dirty = false;
        before = state.settings;
    });
    for (int i = 0; i < 10; ++i) f.frame();
    f.ui.scroll_wheel(-20.0f);
    for (int i = 0; i < 10; ++i) f.frame();
    f.set_engine([&](EngineState& state) {
        EXPECT_FALSE(state.dirty);
        EXPECT_EQ(state.settings, before);
    });
}

TEST(SettingsView, AClickOnThePageIsWrittenToTheEngine) {
    test::FrameFixture f;
    f.app.view = SidebarView::Settings;
    f.set_engine([](EngineState& state) {
        state.settings.category_folders = false;
        state.dirty = false;
    });
    f.frame();
    // The page's switches end 14 points before its right edge, the card's margin.
    ImGuiWindow* page = nullptr;
    for (ImGuiWindow* window : GImGui->Windows) {
        // The page is found as the window whose name contains "/settings-page_", the child window
        // that holds the cards.
        if (std::string_view(window->Name).find("/settings-page_") != std::string_view::npos) page = window;
    }
    ASSERT_NE(page, nullptr);
    const float switch_x = page->Pos.x + settings_page_width(page->Size.x) - 14.0f - 20.0f;
    // "Sort into category folders" is the second row of the first card.
    bool on = false;
    // The page is probed every 6 points down the switch column until category_folders turns on.
    // This finds the second row without knowing the card's top offset.
    for (float y = page->Pos.y; y < page->Pos.y + 200.0f && !on; y += 6.0f) {
        f.click({switch_x, y});
        f.set_engine([&](EngineState& state) { on = state.settings.category_folders; });
    }
    ASSERT_TRUE(on);
    f.set_engine([](EngineState& state) {
        EXPECT_TRUE(state.dirty);
        EXPECT_TRUE(state.settings.category_folders);
    });
}

// The page is min(display, 680) wide. The content laid out reaches exactly that width, e.g. 500 on
// a 500-wide window.
TEST(SettingsPage, IsSixHundredEightyWideWhenThereIsRoomElseAsWideAsTheRoom) {
    const std::pair<float, float> widths[] = {{1000.0f, 680.0f}, {680.0f, 680.0f}, {500.0f, 500.0f}};
    for (const auto& [display, expected] : widths) {
        EXPECT_FLOAT_EQ(settings_page_width(display), expected);
        test::AppFixture fixture;
        test::SettingsUi ui({display, 600.0f});
        Settings settings;
        float right = 0.0f;
        ui.frame([&] {
            show_settings_page(ui.light, settings, fixture.app);
            right = ImGui::GetCurrentWindow()->DC.CursorMaxPos.x;
        });
        EXPECT_FLOAT_EQ(right, expected) << "window " << display;
    }
}

TEST(SettingRow, ALabelThatDoesNotFitIsCutAndShowsItselfAsATooltip) {
    // The label gets the room minus the control minus 12, but never less than 40. 500 − 150 − 12 =
    // 338, and 100 − 150 − 12 is negative, so it becomes 40.
    EXPECT_FLOAT_EQ(setting_label_width(500.0f, 150.0f), 338.0f);
    EXPECT_FLOAT_EQ(setting_label_width(100.0f, 150.0f), 40.0f);

    test::AppFixture fixture;
    test::SettingsUi ui({200.0f, 600.0f});
    Settings settings;
    const auto show = [&] { show_capture_card(ui.light, settings, fixture.app); };
    ui.ui.move_mouse({20.0f, row_center(2)});  // "Show a popup when a download finishes (while in the tray)"
    ui.frame(show);
    ui.frame(show);
    // On a 200-wide window, hovering the cut label of row 2 for two frames leaves this tooltip
    // window active.
    ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
    EXPECT_TRUE(tooltip != nullptr && tooltip->Active);
}

class AppearanceCardTest : public ::testing::Test {
protected:
    void show() {
        show_appearance_card(ui.light, {settings.vibrancy, settings.theme, settings.dark_style, settings.accent,
                                        settings.reduce_motion, settings.ui_scale});
    }
    // The centre of item `index` of a segmented control at the right edge of row `row`.
    Vec2 segment(int row, std::span<const char* const> labels, std::size_t index) {
        Vec2 center;
        ui.frame([&] {
            const FontRef bold = ui_services().fonts.get(kBoldFamily, 12.5f);
            float total = 4.0f;
            for (const char* label : labels) total += detail::text_width(bold, label) + 24.0f;
            float x = kDisplayWidth - total + 2.0f;
            for (std::size_t i = 0; i < index; ++i) x += detail::text_width(bold, labels[i]) + 24.0f;
            center = {x + (detail::text_width(bold, labels[index]) + 24.0f) / 2.0f, row_center(row)};
            show();
        });
        return center;
    }
    Vec2 text_size(std::size_t index) {
        static constexpr const char* kLabels[] = {"Small", "Default", "Large", "Largest"};
        return segment(4, kLabels, index);
    }

    test::SettingsUi ui;
    Settings settings;
};

// The four sizes 0.9, 1.0, 1.15 and 1.3 map to 0..3 when within a hundredth, e.g. 0.905 → 0 and
// 1.149 → 2. Anything else, such as 1.2, 0.95, 2.0 or 0, shows as Default, which is 1.
TEST(TextSize, ShowsTheSizeWithinOneHundredthElseDefault) {
    const std::pair<float, std::uint8_t> cases[] = {{0.9f, 0},   {0.905f, 0}, {1.0f, 1},  {1.149f, 2}, {1.15f, 2},
                                                    {1.3f, 3},   {1.2f, 1},   {0.95f, 1}, {2.0f, 1},   {0.0f, 1}};
    for (const auto& [scale, index] : cases) EXPECT_EQ(text_size_index(scale), index) << scale;
    EXPECT_FLOAT_EQ(text_size_scale(0), 0.9f);
    EXPECT_FLOAT_EQ(text_size_scale(2), 1.15f);
    EXPECT_FLOAT_EQ(text_size_scale(3), 1.3f);
}

// 1.2 shows as Default. Clicking the already-selected Default writes nothing, and picking Large
// writes 1.15.
TEST_F(AppearanceCardTest, AnUnlistedTextSizeStaysUntilAnotherSizeIsPicked) {
    settings.ui_scale = 1.2f;
    ui.click(text_size(1), [&] { show(); });  // Default is the selected item: nothing changes
    EXPECT_FLOAT_EQ(settings.ui_scale, 1.2f);
    ui.click(text_size(2), [&] { show(); });
    EXPECT_FLOAT_EQ(settings.ui_scale, 1.15f);
}

// Theme 7 matches no item, so even the first item, Automatic, counts as a change when clicked.
TEST_F(AppearanceCardTest, AnUnknownThemeSelectsNoItemSoEveryItemCanBePicked) {
    static constexpr const char* kThemes[] = {"Automatic", "Light", "Dark"};
    settings.theme = 7;
    ui.click(segment(0, kThemes, 0), [&] { show(); });
    EXPECT_EQ(settings.theme, 0);
    ui.click(segment(0, kThemes, 2), [&] { show(); });
    EXPECT_EQ(settings.theme, 2);
}

// Swatches are 26 wide with 8 between them and sit flush right with accent 7 last. Accent a's
// right edge is 800 − (7 − a)·34 and its centre is 13 left of that: accent 0's centre is 800 − 238
// − 13 = 549.
TEST_F(AppearanceCardTest, SwatchesReadBlueToGraphiteFromTheLeft) {
    const float spacing = 8.0f;
    const auto swatch = [&](int accent) {
        const float right = kDisplayWidth - static_cast<float>(7 - accent) * (26.0f + spacing);
        return Vec2{right - 13.0f, row_center(2)};
    };
    settings.accent = 3;
    ui.click(swatch(0), [&] { show(); });
    EXPECT_EQ(settings.accent, 0);
    ui.click(swatch(7), [&] { show(); });
    EXPECT_EQ(settings.accent, 7);
    ui.click(swatch(5), [&] { show(); });
    EXPECT_EQ(settings.accent, 5);
}

}  // namespace
}  // namespace qvn
