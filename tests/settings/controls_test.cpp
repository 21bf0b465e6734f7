/*
 * The value slider and the time picker are driven through simulated presses, drags and typing in a
 * headless settings UI. A slider press writes the whole number nearest the pointer, with half
 * values rounded up. It reports a change only when the value actually moves, and drags are stopped
 * at the range's ends. Drawing never clamps a stored out-of-range value, and a new value makes the
 * knob glide briefly. The time picker shows two-digit parts and clamps typed values. Its drags
 * stop at the ends rather than wrapping, and two pickers edit only their own fields.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "imgui.h"
#include "settings/settings_ui_fixture.hpp"
#include "ui/controls/time_picker.hpp"
#include "ui/controls/value_slider.hpp"

namespace qvn {
namespace {

constexpr float kWidth = 150.0f;
// A point halfway down the slider, where presses and drags land.
constexpr float kMiddleY = kSliderHeight / 2.0f;

struct SliderPress {
    float x;
    double minimum;
    double maximum;
    double start;
    double expected;
};

// Knob centres run from 11 to 139 on a 150-wide slider, a span of 128. At x = 75 the fraction is
// (75 − 11)/128 = 0.5. In 1..10 that gives 1 + 0.5·9 = 5.5, which becomes 6. In 1..32 it gives 1 +
// 0.5·31 = 16.5, which becomes 17. Points outside 11..139 go to the nearer end.
TEST(ValueSlider, APressWritesTheWholeNumberUnderThePointer) {
    const SliderPress cases[] = {
        {11.0f, 1.0, 10.0, 5.0, 1.0},    // the knob's leftmost centre
        {75.0f, 1.0, 10.0, 3.0, 6.0},    // the middle: 5.5 goes away from zero
        {139.0f, 1.0, 10.0, 5.0, 10.0},  // the knob's rightmost centre
        {149.0f, 1.0, 10.0, 5.0, 10.0},  // beyond it
        {1.0f, 0.0, 20.0, 5.0, 0.0},     // the left end of a range from 0
        {75.0f, 1.0, 32.0, 8.0, 17.0},   // 16.5 rounds up
        {75.0f, 1.0, 10.0, 6.0, 6.0},    // the value it already has: no change
    };
    for (const SliderPress& press : cases) {
        test::SettingsUi ui;
        double value = press.start;
        bool changed = false;
        ui.click({press.x, kMiddleY}, [&] {
            // The click spans several frames and changed is reported in only one of them, so it is
            // OR-ed across all of them.
            changed = show_slider(ui.light.accent, false, value, press.minimum, press.maximum, kWidth).changed || changed;
        });
        EXPECT_DOUBLE_EQ(value, press.expected) << "press at " << press.x;
        EXPECT_EQ(changed, press.start != press.expected) << "press at " << press.x;
    }
}

// A second press at the same point finds the value already 6, so it is not counted as a change.
TEST(ValueSlider, ReportsAChangeOnlyWhenTheValueMoves) {
    test::SettingsUi ui;
    double value = 3.0;
    int changes = 0;
    const auto show = [&] {
        if (show_slider(ui.light.accent, false, value, 1.0, 10.0, kWidth).changed) ++changes;
    };
    ui.click({75.0f, kMiddleY}, show);
    ui.click({75.0f, kMiddleY}, show);
    EXPECT_DOUBLE_EQ(value, 6.0);
    EXPECT_EQ(changes, 1);
}

TEST(ValueSlider, DraggingPastEitherEndStopsAtTheRangesEnds) {
    test::SettingsUi ui;
    double value = 5.0;
    const auto show = [&] { show_slider(ui.light.accent, true, value, 1.0, 10.0, kWidth); };
    // The drag also moves 30 points down, and the value still ends at the top of the range: only
    // horizontal position matters.
    ui.drag({75.0f, kMiddleY}, {400.0f, kMiddleY + 30.0f}, show);
    EXPECT_DOUBLE_EQ(value, 10.0);
    ui.drag({75.0f, kMiddleY}, {-300.0f, kMiddleY}, show);
    EXPECT_DOUBLE_EQ(value, 1.0);
}

// Twenty frames of drawing leave the stored 50 untouched. The knob is only drawn at the end it is
// nearer to, 50 at the right and −4 at the left.
TEST(ValueSlider, AStoredValueOutsideTheRangeStaysAndRestsTheKnobAtTheNearerEnd) {
    test::SettingsUi ui;
    double value = 50.0;
    for (int i = 0; i < 20; ++i) ui.frame([&] { show_slider(ui.light.accent, false, value, 1.0, 10.0, kWidth); });
    EXPECT_DOUBLE_EQ(value, 50.0);
    EXPECT_FLOAT_EQ(slider_knob_x(0.0f, kWidth, slider_fraction(value, 1.0, 10.0)), kWidth - kSliderKnobInset);
    EXPECT_FLOAT_EQ(slider_knob_x(0.0f, kWidth, slider_fraction(-4.0, 0.0, 20.0)), kSliderKnobInset);
}

// With 20 ms frames the glide is still running just after the value jumps. It has ended after five
// more frames, about a tenth of a second.
TEST(ValueSlider, TheKnobGlidesToANewValueInAFewHundredthsOfASecond) {
    test::SettingsUi ui;
    ui.ui.set_frame_time(0.02);
    double value = 1.0;
    const auto show = [&] { show_slider(ui.light.accent, false, value, 1.0, 10.0, kWidth); };
    ui.frame(show);
    value = 10.0;
    ui.frame(show);
    EXPECT_TRUE(ui.ui.services().animations.in_progress(ui.ui.time()));
    for (int i = 0; i < 5; ++i) ui.frame(show);
    EXPECT_FALSE(ui.ui.services().animations.in_progress(ui.ui.time()));
}

TEST(TimePicker, ShowsEachPartWithTwoDigits) {
    // 5.9 shows as "05", so a fractional part is dropped, not rounded.
    const std::pair<double, const char*> cases[] = {{0.0, "00"}, {7.0, "07"}, {23.0, "23"}, {59.0, "59"}, {5.9, "05"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(format_time_part(value), text);
}

class TimePickerTest : public ::testing::Test {
protected:
    // The two pickers of the Schedule card, one under the other.
    void show() {
        show_time_picker(start_hour, start_minute, "start");
        show_time_picker(stop_hour, stop_minute, "stop");
    }
    // The first frame measures the picker and draws both pickers, so later clicks and typing find
    // them already laid out.
    void SetUp() override {
        ui.frame([&] {
            size = time_picker_size();
            spacing = ImGui::GetStyle().ItemSpacing.y;
            show();
        });
    }
    // Picker i's centre is i·(height + spacing) + height/2 down, since the pickers stack.
    float field_y(int picker) const { return (size.y + spacing) * static_cast<float>(picker) + size.y / 2.0f; }
    // Points 17 in from either side hit the hour field on the left and the minute field on the
    // right.
    Vec2 hour_field(int picker) const { return {17.0f, field_y(picker)}; }
    Vec2 minute_field(int picker) const { return {size.x - 17.0f, field_y(picker)}; }

    test::SettingsUi ui;
    Vec2 size;
    float spacing = 0.0f;
    std::uint8_t start_hour = 7;
    std::uint8_t start_minute = 5;
    std::uint8_t stop_hour = 9;
    std::uint8_t stop_minute = 30;
};

TEST_F(TimePickerTest, TypedValuesAreKeptWithinTheRange) {
    const auto body = [&] { show(); };
    // 300 is beyond what a byte holds, yet it still ends at 23, so the clamp comes before the
    // value is stored in the byte.
    const std::pair<std::string, std::uint8_t> cases[] = {{"24", 23}, {"300", 23}, {"11", 11}, {"0", 0}};
    for (const auto& [typed, expected] : cases) {
        ui.type_into(hour_field(0), typed, body);
        EXPECT_EQ(start_hour, expected) << "typed " << typed;
    }
    EXPECT_EQ(start_minute, 5);
    EXPECT_EQ(stop_hour, 9);
    EXPECT_EQ(stop_minute, 30);
}

TEST_F(TimePickerTest, DraggingStopsAtTheEndsInsteadOfWrappingAround) {
    const auto body = [&] { show(); };
    const Vec2 minute = minute_field(0);
    // This keeps the minute point, 17 from the right, clearly to the right of the hour point at
    // 17.
    ASSERT_GT(size.x, 70.0f);
    ui.drag(minute, {minute.x + 400.0f, minute.y}, body, 20);  // 400 points at 0.25 each: +100
    EXPECT_EQ(start_minute, 59);
    ui.drag(minute, {minute.x - 400.0f, minute.y}, body, 20);
    EXPECT_EQ(start_minute, 0);
    const Vec2 hour = hour_field(0);
    ui.drag(hour, {hour.x + 400.0f, hour.y}, body, 20);
    EXPECT_EQ(start_hour, 23);
    EXPECT_EQ(stop_hour, 9);
    EXPECT_EQ(stop_minute, 30);
}

// Typing into the second picker changes only stop_hour and stop_minute. The "start" and "stop" ids
// keep the two pickers' fields apart.
TEST_F(TimePickerTest, TwoPickersEditTheirOwnFields) {
    const auto body = [&] { show(); };
    ui.type_into(hour_field(1), "4", body);
    ui.type_into(minute_field(1), "45", body);
    EXPECT_EQ(stop_hour, 4);
    EXPECT_EQ(stop_minute, 45);
    EXPECT_EQ(start_hour, 7);
    EXPECT_EQ(start_minute, 5);
}

}  // namespace
}  // namespace qvn
