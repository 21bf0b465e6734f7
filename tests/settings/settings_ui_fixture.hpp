#pragma once
// A headless GUI context that draws one piece of the Settings page at the window's top-left
// corner, with clicks, drags and typing over whole frames.

#include <functional>

#include "ui/theme.hpp"
#include "ui/window/headless_ui.hpp"
#include "ui/window/input_keys.hpp"

namespace qvn::test {

struct SettingsUi {
    explicit SettingsUi(Vec2 display = {800.0f, 600.0f}) : ui(display) { ui.move_mouse({-100.0f, -100.0f}); }

    void frame(const std::function<void()>& body) { ui.frame(body); }

    // Moves onto `pos`, presses, releases: three frames.
    void click(Vec2 pos, const std::function<void()>& body) {
        ui.move_mouse(pos);
        ui.frame(body);
        ui.set_mouse_down(true);
        ui.frame(body);
        ui.set_mouse_down(false);
        ui.frame(body);
    }

    // Presses at `from`, moves to `to` in steps while held, releases there.
    void drag(Vec2 from, Vec2 to, const std::function<void()>& body, int steps = 8) {
        ui.move_mouse(from);
        ui.frame(body);
        ui.set_mouse_down(true);
        ui.frame(body);
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(steps);
            ui.move_mouse(from + (to - from) * k);
            ui.frame(body);
        }
        ui.set_mouse_down(false);
        ui.frame(body);
    }

    // Clicks into a number field, types `text` and presses Enter.
    void type_into(Vec2 field, const std::string& text, const std::function<void()>& body) {
        click(field, body);
        ui.frame(body);  // the field turns into a text field
        ui.type_text(text);
        ui.frame(body);
        ui.press_key(kKeyEnter);
        ui.frame(body);
        ui.move_mouse({-100.0f, -100.0f});
        ui.frame(body);
    }

    HeadlessUi ui;
    Palette light = make_palette(false, DarkStyle::Graphite, AccentColor::Blue);
};

}  // namespace qvn::test
