#pragma once
// The app fixture drawn whole frame by frame in a headless GUI context of the main window's size.

#include <functional>
#include <mutex>

#include "imgui.h"
#include "imgui_internal.h"
#include "main_window/app_fixture.hpp"
#include "ui/main_window/main_frame.hpp"
#include "ui/window/headless_ui.hpp"

namespace qvn::test {

struct FrameFixture : AppFixture {
    explicit FrameFixture(MainAppStart start = {}, Vec2 display = kMainWindowDisplay) : AppFixture(start), ui(display) {
        clipboard.text_fields.serve();
    }

    void frame(bool close_requested = false) {
        ui.bare_frame([&] { update_main_window(app, services, close_requested); });
    }
    void click(Vec2 pos, MouseButton button = MouseButton::Primary) {
        ui.click(pos, [&] { update_main_window(app, services, false); }, button);
    }
    bool window_drawn(const char* name) {
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window != nullptr && window->Active;
    }
    void set_engine(const std::function<void(EngineState&)>& change) {
        std::lock_guard lock(harness.engine->state_mutex);
        change(harness.engine->state);
    }
    // Clicks down the middle of a window (x at `x_fraction` of its width), top to bottom, until
    // `done` holds; false when nothing made it hold.
    bool click_down(const char* name, const std::function<bool()>& done, float x_fraction = 0.5f) {
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        if (window == nullptr) return false;
        const ImVec2 pos = window->Pos;
        const ImVec2 size = window->Size;
        for (float y = pos.y + 4.0f; y < pos.y + size.y; y += 6.0f) {
            click({pos.x + size.x * x_fraction, y});
            if (done()) return true;
        }
        return false;
    }

    HeadlessUi ui;
};

}  // namespace qvn::test
