/*
 * Draws the Combine Internet Connections window as an ordinary toolkit window while
 * app.network_window_open is set. It lists the usable adapters again when needed and asks for a
 * repaint after the refresh interval, so the list stays current without input. Its small body
 * reports either that no adapter was found or that choosing comes later. Either the title bar's
 * close button or the body's Close button clears the open flag.
 */
#include "ui/dialogs/combine_window_place.hpp"

#include <algorithm>

#include "imgui.h"
#include "ui/dialogs/dialog_layout.hpp"
#include "ui/fonts.hpp"
#include "ui/main_window/panel_frame.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets.hpp"

namespace qvn {

namespace {

constexpr auto kRefreshInterval = std::chrono::seconds(3);

// The content seam: sets `closed` when the user closes the window.
void show_network_window_body(const Palette& palette, const std::vector<NetworkAdapter>& adapters, bool& closed) {
    text_item(ui_font(kBoldFamily, 17.0f), palette.text, "Combine Internet Connections");
    vertical_space(8.0f);
    add_text_label(palette, adapters.empty() ? "No usable network adapter was found."
                                             : "Choosing and testing networks comes in a later version of Quorvane.");
    vertical_space(16.0f);
    closed = show_action_button(palette, "Close", ButtonKind::Secondary).clicked;
}

}  // namespace

void show_combine_window_place(MainApp& app, const Palette& palette, SteadyTime now) {
    if (!app.network_window_open) return;
    // The list is stale when there was never a survey, when the survey time is later than now (the
    // clock went back) or when it is more than 3 s old. Example: surveyed at 10 s, a frame at 13 s
    // keeps the list and a frame at 13.5 s lists again.
    if (!app.last_survey_at || now < *app.last_survey_at || now - *app.last_survey_at > kRefreshInterval) {
        app.adapters = app.list_usable_adapters();
        app.last_survey_at = now;
    }
    ui_services().request_repaint_after(kRefreshInterval);

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The window starts at 600×720, clipped to the display, and is centred only when it appears,
    // so moves and resizes hold while it stays open. Its minimum is 480×420, also clipped, and its
    // maximum is the display.
    const ImVec2 size(std::min(600.0f, display.x), std::min(720.0f, display.y));
    ImGui::SetNextWindowPos(ImVec2(display.x / 2.0f, display.y / 2.0f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(480.0f, display.x), std::min(420.0f, display.y)), display);
    // Reset each frame; the toolkit sets it false when the title bar's close button is pressed.
    bool open = true;
    bool closed = false;
    if (ImGui::Begin("Combine Internet Connections", &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        show_network_window_body(palette, app.adapters, closed);
    }
    ImGui::End();
    if (closed || !open) app.network_window_open = false;
}

}  // namespace qvn
