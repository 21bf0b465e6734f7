#pragma once
// The main window drawn headless with the New Download window open: the clock moves only when
// told, probes and installed browsers are recorded fakes, and items are found by their label.

#include <optional>
#include <string>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "main_window/frame_fixture.hpp"
#include "ui/dialogs/new_download/new_download_rules.hpp"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/window/input_keys.hpp"

namespace qvn::test {

inline constexpr const char* kDialogWindow = "new-download";

struct DialogFixture : FrameFixture {
    explicit DialogFixture(Vec2 display = kMainWindowDisplay) : FrameFixture({}, display) {
        services.start_media_probe = [this](const std::string& url, std::shared_ptr<ProbeSlot> slot) {
            probes.push_back(url);
            probe_slot = std::move(slot);
        };
        services.start_link_check = [this](const LinkCheckRequest& request, std::shared_ptr<LinkCheckSlot>) {
            checks.push_back(request.url);
        };
        services.detect_browsers = [this] {
            ++browser_lookups;
            return browsers;
        };
    }

    NewDownloadDialog& dialog() { return *app.new_download; }
    void open_with(const std::string& links) {
        open_new_download_dialog(app, std::nullopt);
        dialog().link_text = links;
    }
    // A frame after `ms` milliseconds of the dialog's clock.
    void frame_after(int ms) {
        advance(std::chrono::milliseconds(ms));
        frame();
    }
    LinkMode mode() { return link_mode(dialog()); }
    std::vector<Download> downloads() {
        std::lock_guard lock(harness.engine->state_mutex);
        return harness.engine->state.downloads;
    }

    // Moves the pointer down the column at `x_from_right` points from the dialog's inner right
    // edge (from the inner left edge when negative) until an item with `label` at the window's own
    // ID level is hovered; its position.
    std::optional<Vec2> find_item(const char* label, float x_from_right) {
        for (float y = 0.0f; y < 720.0f; y += 3.0f) {
            ImGuiWindow* window = ImGui::FindWindowByName(kDialogWindow);
            if (window == nullptr) return std::nullopt;
            const ImRect inner = window->InnerRect;
            const float x = x_from_right >= 0.0f ? window->Pos.x + window->Size.x - 24.0f - x_from_right
                                                 : window->Pos.x + 24.0f - x_from_right;
            if (y < window->Pos.y) y = window->Pos.y;
            if (y > inner.Max.y) return std::nullopt;
            ui.move_mouse({x, y});
            frame();
            if (GImGui->HoveredId != 0 && GImGui->HoveredId == window->GetID(label)) return Vec2{x, y};
        }
        return std::nullopt;
    }
    bool click_item(const char* label, float x_from_right) {
        const std::optional<Vec2> at = find_item(label, x_from_right);
        if (at) click(*at);
        return at.has_value();
    }

    std::vector<std::string> checks;
    std::vector<std::string> probes;
    std::shared_ptr<ProbeSlot> probe_slot;
    std::vector<InstalledBrowser> browsers;
    int browser_lookups = 0;
};

}  // namespace qvn::test
