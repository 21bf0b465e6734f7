/*
 * Drives the widget functions frame by frame through HeadlessUi, which takes scripted mouse moves,
 * button state, wheel steps, Escape presses and frame times, then checks sizes, click and change
 * reports, hover animations and colours. Some tests only call the pure helpers that compute
 * colours, knob positions, font sizes and chevron states; others record painting with
 * RecordingPainter or inspect ImGui's own window state. The fixture holds one HeadlessUi and light
 * and dark Graphite-with-Blue palettes, and resets reduce_motion_enabled after each test so a test
 * that turns it on cannot change the timing of the others.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/painting/recording_painter.hpp"
#include "ui/widgets/dropdown.hpp"
#include "ui/widgets/wheel_scroll.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/window/headless_ui.hpp"

namespace qvn {
namespace {

class WidgetsTest : public ::testing::Test {
protected:
    void TearDown() override { reduce_motion_enabled = 0; }

    // Moves onto `pos`, presses and releases there; returns the responses of the three frames.
    template <class Show>
    std::array<Response, 3> click_at(Vec2 pos, Show show) {
        // Three frames are needed because ImGui sees a press and a release only as changes between
        // frames: the first settles the hover, the second carries the press, the third the
        // release.
        std::array<Response, 3> responses;
        ui.move_mouse(pos);
        ui.frame([&] { responses[0] = show(); });
        ui.set_mouse_down(true);
        ui.frame([&] { responses[1] = show(); });
        ui.set_mouse_down(false);
        ui.frame([&] { responses[2] = show(); });
        return responses;
    }

    HeadlessUi ui;
    Palette light = make_palette(false, DarkStyle::Graphite, AccentColor::Blue);
    Palette dark = make_palette(true, DarkStyle::Graphite, AccentColor::Blue);
};

// Midpoint of the widget's rectangle, used as the mouse position for hovering and clicking.
Vec2 center(const Response& r) { return (r.min + r.max) * 0.5f; }

TEST_F(WidgetsTest, SegmentedControlSelectsAndReportsChanges) {
    const std::array<SegmentItem, 3> items{{{0, "Automatic"}, {1, "Light"}, {2, "Dark"}}};
    // 9 matches none of the values 0, 1, 2, so the first frame draws with nothing selected and
    // must report no change.
    std::uint8_t selected = 9;  // matches no item
    Vec2 track_min;
    ui.frame([&] {
        track_min = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
        // Grouping the control makes GetItemRectSize below measure the whole track rather than its
        // last segment.
        ImGui::BeginGroup();
        EXPECT_FALSE(show_segmented_control(light, selected, items));
        ImGui::EndGroup();
        const FontRef bold = ui.services().fonts.get(kBoldFamily, 12.5f);
        // The track width is 4 plus, for each label, its bold 12.5-point width plus 24; the height
        // is fixed at 28.
        float expected_width = 4.0f;
        for (const SegmentItem& item : items) {
            expected_width += bold.font->CalcTextSizeA(bold.size, FLT_MAX, 0.0f, item.label.c_str()).x + 24.0f;
        }
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, expected_width);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, 28.0f);
    });
    // The track is the labels plus 24 each plus 4; the first item starts 2 in.
    const float first_width =
        ui.services().fonts.get(kBoldFamily, 12.5f).font->CalcTextSizeA(ui.services().fonts.get(kBoldFamily, 12.5f).size,
                                                                         FLT_MAX, 0.0f, "Automatic").x + 24.0f;
    // x lands 5 points into the second segment, after the 2-point inset and the first segment's
    // width; y is the middle of the 28-point track.
    const Vec2 second{track_min.x + 2.0f + first_width + 5.0f, track_min.y + 14.0f};
    bool changed = false;
    click_at(second, [&] {
        // show is called before the ||, so it runs every frame, and a true from whichever frame
        // reports the change is kept.
        changed = show_segmented_control(light, selected, items) || changed;
        return Response{};
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(selected, 1);
    changed = false;
    // Clicking the item already selected must leave selected at 1 and report no change.
    click_at(second, [&] {
        changed = show_segmented_control(light, selected, items) || changed;
        return Response{};
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(selected, 1);
}

// The open list of a dropdown scrolls by the program's wheel step, like every other scroll area.
TEST_F(WidgetsTest, AnOpenDropdownListScrollsByTheWheelStep) {
    // The same lambda runs every frame, so the combo keeps its ID and its popup stays open between
    // frames.
    const auto show = [] {
        ImGui::SetNextItemWidth(200.0f);
        if (begin_dropdown("##many", "Choose")) {
            for (int i = 0; i < 40; ++i) ImGui::Selectable(("Entry " + std::to_string(i)).c_str());
            ImGui::EndCombo();
        }
        return Response{};
    };
    // The click hits the combo's preview at the top of the window; the extra frame lets the popup
    // window appear.
    click_at({100.0f, 8.0f}, show);
    ui.frame(show);
    // ImGui names the first combo popup window ##Combo_00.
    ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Active) << "the dropdown did not open";
    // At least three wheel steps of room, so the end of the list cannot cut the scroll checks
    // short.
    ASSERT_GT(list->ScrollMax.y, 3.0f * kWheelStepPoints);
    ui.move_mouse({list->Pos.x + list->Size.x / 2.0f, list->Pos.y + list->Size.y / 2.0f});
    ui.frame(show);
    // A negative wheel value scrolls down; the test lets two frames pass before reading Scroll.y.
    ui.scroll_wheel(-1.0f);
    ui.frame(show);
    ui.frame(show);
    EXPECT_FLOAT_EQ(list->Scroll.y, kWheelStepPoints);
    ui.scroll_wheel(-2.0f);
    ui.frame(show);
    ui.frame(show);
    // Steps add up: two more steps after the first put the list at three steps.
    EXPECT_FLOAT_EQ(list->Scroll.y, 3.0f * kWheelStepPoints);
}

TEST_F(WidgetsTest, ActionButtonFillsTheWidthAndTintsOnHover) {
    Response first;
    ui.move_mouse({-100.0f, -100.0f});
    ui.frame([&] { first = show_action_button(dark, "Delete", ButtonKind::Danger); });
    // The button spans the full content width, 800 points here, at a fixed height of 36.
    EXPECT_FLOAT_EQ(first.size().x, 800.0f);
    EXPECT_FLOAT_EQ(first.size().y, 36.0f);

    // Hovering takes 0.12 s: half-way after 0.06 s.
    ui.set_frame_time(0.06);
    ui.move_mouse(center(first));
    // The first hovered frame starts the hover animation; its value is read on the next frame.
    ui.frame([&] { show_action_button(dark, "Delete", ButtonKind::Danger); });  // hover starts
    const auto id = [] { return ImGui::GetID("Delete"); };
    float h = 0.0f;
    ui.frame([&] {
        const Response r = show_action_button(dark, "Delete", ButtonKind::Danger);
        EXPECT_TRUE(r.hovered);
        // animate_bool with the button's own ID and the same duration returns the state the button
        // animated.
        h = ui.services().animations.animate_bool(id(), true, action_button_hover_time(), ImGui::GetTime());
    });
    EXPECT_NEAR(h, 0.5f, 1e-3);
    // At 0.5 the hover is still under way, so the animations report work left.
    EXPECT_TRUE(ui.services().animations.in_progress(ui.time()));
}

TEST_F(WidgetsTest, ReducedMotionSwitchesTheHoverTintAtOnce) {
    reduce_motion_enabled = 1;
    // A zero duration makes the hover reach 1 on its first read instead of easing in.
    EXPECT_EQ(action_button_hover_time(), 0.0);
    Response first;
    ui.move_mouse({-100.0f, -100.0f});
    ui.frame([&] { first = show_action_button(light, "OK", ButtonKind::Primary); });
    ui.move_mouse(center(first));
    ui.frame([&] { show_action_button(light, "OK", ButtonKind::Primary); });
    float h = 0.0f;
    ui.frame([&] {
        show_action_button(light, "OK", ButtonKind::Primary);
        h = ui.services().animations.animate_bool(ImGui::GetID("OK"), true, action_button_hover_time(), ImGui::GetTime());
    });
    EXPECT_EQ(h, 1.0f);
    // With nothing easing, no animation is left in progress.
    EXPECT_FALSE(ui.services().animations.in_progress(ui.time()));
}

TEST_F(WidgetsTest, ActionButtonColoursByKind) {
    const struct {
        ButtonKind kind;
        Rgba fill, label;
    } cases[] = {
        {ButtonKind::Primary, dark.accent, kWhite},
        {ButtonKind::Secondary, dark.control_bg, dark.text},
        {ButtonKind::DangerText, dark.control_bg, dark.danger},
        {ButtonKind::Danger, dark.danger, kWhite},
    };
    // At hover 0 the fill and label are the kind's base colours: Primary and Danger put white on
    // the accent or danger colour, the others sit on control_bg with text or danger as the label.
    for (const auto& c : cases) {
        const ButtonColors rest = action_button_colors(dark, c.kind, 0.0f);
        EXPECT_EQ(rest.fill, c.fill);
        EXPECT_EQ(rest.label, c.label);
        // Full hover: 8% toward white in the dark theme, toward black in the light one.
        EXPECT_EQ(action_button_colors(dark, c.kind, 1.0f).fill, mix_toward(c.fill, kWhite, 0.08f));
    }
    // In the light theme full hover moves the fill 8 % toward black instead.
    EXPECT_EQ(action_button_colors(light, ButtonKind::Primary, 1.0f).fill, mix_toward(light.accent, kBlack, 0.08f));
}

TEST_F(WidgetsTest, PillButtonMetrics) {
    // The primary font grows with height, 13.8 at 36 and 13 at 28, while a non-primary button
    // stays at 13.
    EXPECT_FLOAT_EQ(pill_button_font_size(true, 36.0f), 13.8f);
    EXPECT_FLOAT_EQ(pill_button_font_size(true, 28.0f), 13.0f);
    EXPECT_FLOAT_EQ(pill_button_font_size(false, 36.0f), 13.0f);
    Response small;
    Response tall;
    Response primary;
    ui.frame([&] {
        small = show_pill_button(light, "Resume all", false, 28.0f);
        tall = show_pill_button(light, "Resume all##tall", false, 36.0f);
        primary = show_pill_button(light, "Add", true, 36.0f);
    });
    EXPECT_FLOAT_EQ(small.size().y, 28.0f);
    EXPECT_FLOAT_EQ(tall.size().y, 36.0f);
    EXPECT_GT(small.size().x, 26.0f);
    // Both use 13-point text and the same visible label (##tall only changes the ID), so the
    // 8-point difference comes from the height alone.
    EXPECT_FLOAT_EQ(tall.size().x - small.size().x, 8.0f);
    const FontRef bold = ui.services().fonts.get(kBoldFamily, 13.8f);
    // Primary width is the 13.8-point bold label plus 26 and 8.
    EXPECT_FLOAT_EQ(primary.size().x, bold.font->CalcTextSizeA(bold.size, FLT_MAX, 0.0f, "Add").x + 26.0f + 8.0f);
}

TEST_F(WidgetsTest, PillButtonPressDarkensInBothThemes) {
    for (const Palette& p : {light, dark}) {
        for (bool primary : {false, true}) {
            const Rgba base = primary ? p.accent : p.control_bg;
            // With neither flag set the fill is the base colour; with both it darkens 15 % toward
            // black in both themes; with only the first it moves 7 % toward white in dark and
            // toward black in light.
            EXPECT_EQ(pill_button_fill(p, primary, false, false), base);
            EXPECT_EQ(pill_button_fill(p, primary, true, true), mix_toward(base, kBlack, 0.15f));
            EXPECT_EQ(pill_button_fill(p, primary, true, false), mix_toward(base, p.dark ? kWhite : kBlack, 0.07f));
        }
    }
}

TEST_F(WidgetsTest, ToggleSwitchFlipsAndAnimatesItsKnob) {
    bool on = false;
    Response first;
    ui.move_mouse({-100.0f, -100.0f});
    // The mouse is parked at (-100, -100) first, so this frame measures the 40 by 24 switch
    // without hovering it.
    ui.frame([&] { first = show_toggle_switch(light.accent, false, on); });
    EXPECT_FLOAT_EQ(first.size().x, 40.0f);
    EXPECT_FLOAT_EQ(first.size().y, 24.0f);

    const auto responses = click_at(center(first), [&] { return show_toggle_switch(light.accent, false, on); });
    // The flip is reported on the release frame; the press frame reports no change.
    EXPECT_TRUE(responses[2].clicked);
    EXPECT_TRUE(responses[2].changed);
    EXPECT_FALSE(responses[1].changed);
    EXPECT_TRUE(on);

    // Half-way the knob sits in the middle of the track.
    EXPECT_FLOAT_EQ(toggle_knob_x(100.0f, 140.0f, 0.5f), 120.0f);
    // On a 100..140 track the knob centre runs from 112 to 128, 12 in from each end, half the
    // 24-point height.
    EXPECT_FLOAT_EQ(toggle_knob_x(100.0f, 140.0f, 0.0f), 112.0f);
    EXPECT_FLOAT_EQ(toggle_knob_x(100.0f, 140.0f, 1.0f), 128.0f);
    // At 0 the track takes the off colour picked by the second argument; at 1 it is the accent.
    EXPECT_EQ(toggle_track_color(light.accent, false, 0.0f), rgb_hex(0xe1e1e6));
    EXPECT_EQ(toggle_track_color(light.accent, true, 0.0f), rgb_hex(0x48484c));
    EXPECT_EQ(toggle_track_color(light.accent, true, 1.0f), light.accent);
}

TEST_F(WidgetsTest, SingleLineLayoutCutsWithAnEllipsis) {
    ui.frame([&] {
        const FontRef font = ui.services().fonts.get(kProportionalFamily, 13.5f);
        const SingleLineText fits = layout_single_line("short.zip", font, light.text, 500.0f);
        EXPECT_EQ(fits.text, "short.zip");
        const std::string long_name = "a-very-long-file-name-that-will-never-fit-in-the-row.tar.gz";
        const SingleLineText cut = layout_single_line(long_name, font, light.text, 120.0f);
        // The ellipsis is three UTF-8 bytes, which is why the prefix check drops the last three
        // bytes.
        ASSERT_TRUE(cut.text.ends_with("\xe2\x80\xa6"));
        // The kept text must be a prefix of the name, and the whole cut line must fit within 120.
        EXPECT_TRUE(long_name.starts_with(cut.text.substr(0, cut.text.size() - 3)));
        EXPECT_LE(cut.size.x, 120.0f);
        // More than five bytes means at least two bytes of the name stay before the ellipsis.
        EXPECT_GT(cut.text.size(), 5u);
        // A width below 10 still lays out at 10.
        EXPECT_EQ(layout_single_line("W", font, light.text, 4.0f).text,
                  layout_single_line("W", font, light.text, 10.0f).text);
        // A width of 4 lays out exactly like 10 for both a short and a long string, so widths
        // under 10 are raised to 10.
        EXPECT_EQ(layout_single_line(long_name, font, light.text, 4.0f).text,
                  layout_single_line(long_name, font, light.text, 10.0f).text);
    });
}

TEST_F(WidgetsTest, ChevronsFadeButNeverVanish) {
    // 200 steps of 0.013 s cover 0 to about 2.6 s, checking each of the three chevrons at every
    // step.
    for (int step = 0; step < 200; ++step) {
        for (int i = 0; i < 3; ++i) {
            const Chevron c = activity_chevron(step * 0.013, i);
            EXPECT_GE(c.alpha, 56);
            // Chevron i is offset by 7.5*i and moves at most 1.5 beyond that.
            EXPECT_GE(c.shift, 7.5f * i);
            EXPECT_LE(c.shift, 7.5f * i + 1.5f);
        }
    }
    // At time 0 the first chevron is fully opaque and unshifted.
    EXPECT_EQ(activity_chevron(0.0, 0).alpha, 255);
    EXPECT_EQ(activity_chevron(0.0, 0).shift, 0.0f);
}

TEST_F(WidgetsTest, ChevronBadgePaintsThreeChevronsAndItsWordAndKeepsMoving) {
    RecordingPainter painter;
    // Painted at x = 10; the label is expected at x = 40, 30 to the right.
    ui.frame([&] { paint_activity_chevrons(painter, 10.0f, 50.0f, light.success); });
    int strokes = 0;
    int dots = 0;
    const PaintOp* label = nullptr;
    for (const PaintOp& op : painter.ops()) {
        if (op.kind == PaintOp::Kind::StrokePath) {
            ++strokes;
            EXPECT_EQ(op.width, 2.0f);
        }
        if (op.kind == PaintOp::Kind::FillCircle) {
            ++dots;
            EXPECT_EQ(op.radius, 1.0f);
        }
        if (op.kind == PaintOp::Kind::Text) label = &op;
    }
    EXPECT_EQ(strokes, 3);
    // Three stroked chevrons of width 2 and nine dots of radius 1.
    EXPECT_EQ(dots, 9);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Combined");
    // points[0] holds the label's position.
    EXPECT_EQ(label->points[0].x, 40.0f);
    // It keeps moving: the next step is asked for as an animation frame, which a hidden window skips.
    EXPECT_TRUE(ui.services().repaint.animation_deadline().has_value());
    // No ordinary repaint is requested, only the animation one.
    EXPECT_FALSE(ui.services().repaint.deadline().has_value());
}

TEST_F(WidgetsTest, DialogIconTakesARowOfSixtySixPoints) {
    Vec2 before;
    Vec2 after;
    ui.frame([&] {
        before = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
        show_dialog_icon(true, dark.danger, GlyphKind::Trash);
        // The icon row spans the full 800-point width and 66 points of height, and the cursor must
        // move down at least that far.
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 800.0f);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, 66.0f);
        after = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
    });
    EXPECT_GE(after.y - before.y, 66.0f);
}

TEST_F(WidgetsTest, EscapeClosesOnlyTheTopmostDialogOnce) {
    // The third field marks the dialog on top and the fourth an open popup; the first two are
    // click flags that count without Escape.
    const ModalResponse top{false, false, true, false};
    const ModalResponse below{false, false, false, false};
    ui.press_escape();
    ui.frame([&] {
        EXPECT_FALSE(clicked_or_escape(below));
        // The first topmost query consumes the key, so a second one in the same frame gets false.
        EXPECT_TRUE(clicked_or_escape(top));
        EXPECT_FALSE(clicked_or_escape(top));  // consumed
    });
    // press_escape(true) adds a modifier, which must not close the dialog.
    ui.press_escape(true);
    ui.frame([&] { EXPECT_FALSE(clicked_or_escape(top)); });  // with a modifier
    ui.press_escape();
    // With a popup open over the dialog, Escape does not close it.
    ui.frame([&] { EXPECT_FALSE(clicked_or_escape(ModalResponse{false, false, true, true})); });  // popup open
    // A frame with no Escape: only the two click flags make it return true, even with a popup
    // open.
    ui.frame([&] {
        EXPECT_FALSE(clicked_or_escape(top));  // no key
        EXPECT_TRUE(clicked_or_escape(ModalResponse{true, false, false, false}));
        EXPECT_TRUE(clicked_or_escape(ModalResponse{false, true, false, true}));
    });
}

TEST_F(WidgetsTest, TextLabelUsesTheSecondaryTextAtTwelvePoints) {
    Response label;
    ui.frame([&] { label = add_text_label(light, "Where to save"); });
    const FontRef font = ui.services().fonts.get(kProportionalFamily, 12.0f);
    // The label row is as tall as the 12-point font, within half a point.
    EXPECT_NEAR(label.size().y, font.size, 0.5f);
}

}  // namespace
}  // namespace qvn
