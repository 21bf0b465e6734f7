/*
 * Lays out the combine window's guide from top to bottom: a heading, four numbered steps, the
 * networks card after step 2, the test button after step 3, a status line, troubleshooting notes
 * and a right-aligned Done button. Every control writes what happened into the shared
 * CombineWindowOutcome, such as requests, switch changes and the screen rects of buttons. The
 * combining flag starts from the settings, and the card updates it in the same frame. As a result,
 * the status line already reflects a switch flipped in this frame.
 */
#include <array>
#include <string>

#include "imgui.h"
#include "ui/dialogs/combine_parts.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/faded_drawing.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/spinner.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn::combine {
namespace {

constexpr float kDisabledOpacity = 0.45f;

// Secondary, and any value outside the listed tones, falls back to the secondary text colour.
Rgba tone_color(const Palette& palette, StatusTone tone) {
    switch (tone) {
        case StatusTone::Warning:
            return palette.warning;
        case StatusTone::Success:
            return palette.success;
        case StatusTone::Secondary:
            break;
    }
    return palette.text_secondary;
}

// The paragraphs of step 1; each one carries its own bullet, so they are drawn as given.
constexpr std::array<std::string_view, 4> kConnectSteps{
    "\u2022 Jio / Airtel 5G phone: connect it with a USB cable, then turn on USB tethering (Android: Settings "
    "\u203a Connections \u203a Mobile Hotspot and Tethering \u203a USB tethering. iPhone: Settings \u203a "
    "Personal Hotspot \u203a Allow Others to Join).",
    "\u2022 A phone Wi-Fi hotspot only works as an extra network if this PC has a second Wi-Fi adapter (a small "
    "USB Wi-Fi dongle). One Wi-Fi card can join only one network.",
    "\u2022 Wi-Fi: join your router as usual.",
    "\u2022 LAN: plug an Ethernet cable into your router or modem.",
};

constexpr std::array<std::string_view, 5> kTroubleshooting{
    "\u2022 A network shows \u2717: turn USB tethering off and on again, or reconnect the cable. A phone that "
    "never appears may need its maker's USB driver on Windows.",
    "\u2022 Wi-Fi turns off when the LAN cable is plugged in: run gpedit.msc \u203a Computer Configuration \u203a "
    "Administrative Templates \u203a Network \u203a Windows Connection Manager, and set \"Minimize the number of "
    "simultaneous connections\" to Disabled.",
    "\u2022 No speed gain: Wi-Fi and LAN on the same router share one internet connection. Combine networks that "
    "reach the internet separately (for example home broadband plus a 5G phone).",
    "\u2022 Switching networks on or off reconnects running downloads automatically; nothing is lost.",
    "\u2022 Combining works with servers that allow several connections per file (most download sites and CDNs). "
    "Video-site downloads (YouTube etc.) use one network.",
};

}  // namespace

// The last ImGui item's screen rectangle, converted to a ScreenRect.
ScreenRect last_item_rect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {{min.x, min.y}, {max.x, max.y}};
}

void show_guide_step(const Palette& palette, int number, std::string_view title,
                     std::span<const std::string_view> paragraphs) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Reserves a 26-point square in the layout; the circle of radius 13 is painted at its centre,
    // with the step number in white 13-point bold text.
    ImGui::Dummy(ImVec2(26.0f, 26.0f));
    {
        DrawListPainter painter = window_painter();
        const Vec2 center{top.x + 13.0f, top.y + 13.0f};
        painter.fill_circle(center, 13.0f, palette.accent);
        detail::paint_centered_text(painter, ui_services().fonts.get(kBoldFamily, 13.0f), center, kWhite,
                                    std::to_string(number));
    }
    // The title and paragraphs go 10 points right of the circle inside one group, so wrapped lines
    // stay aligned under the title instead of returning to the left edge.
    ImGui::SameLine(0.0f, 10.0f);
    ImGui::BeginGroup();
    wrapped_text(title, kBoldFamily, 14.5f, palette.text);
    for (std::string_view paragraph : paragraphs) {
        wrapped_text(paragraph, ui_services().visuals.text_style(TextStyle::Body).family, body_text_size(),
                     palette.text_secondary);
    }
    ImGui::EndGroup();
    vertical_space(12.0f);
}

void show_test_networks_button(const Palette& palette, bool running, CombineWindowOutcome& outcome) {
    // A 34-point spacer followed by no gap shifts the button right.
    ImGui::Dummy(ImVec2(34.0f, 28.0f));
    ImGui::SameLine(0.0f, 0.0f);
    {
        ImGui::BeginDisabled(running);
        // While a test runs, the button is both disabled and faded to 45% opacity.
        FadedDrawing faded(kDisabledOpacity, running);
        const Response button =
            show_pill_button(palette, running ? "Testing\u2026##test" : "Test Networks##test", true, 28.0f);
        ImGui::EndDisabled();
        // The button's rect is recorded every frame, including while it is disabled.
        outcome.layout.test_button = {button.min, button.max};
        // The running check keeps a click from requesting a second test while one is in progress.
        if (button.clicked && !running) outcome.test_requested = true;
    }
    if (running) {
        ImGui::SameLine(0.0f, 10.0f);
        const float y = ImGui::GetCursorPosY();
        // Lowers the 14-point spinner by 7 so it sits centred in the 28-point row: (28 - 14) / 2 =
        // 7.
        ImGui::SetCursorPosY(y + 7.0f);
        show_spinner(palette.text_secondary, 14.0f);
    }
    vertical_space(14.0f);
}

void show_network_guide(const Palette& palette, const Settings& settings, const CombineWindowView& view,
                        CombineWindowOutcome& outcome) {
    UiServices& services = ui_services();
    const std::string& body = services.visuals.text_style(TextStyle::Body).family;
    wrapped_text(kCombineWindowTitle, kDisplayFamily, 24.0f, palette.text);
    vertical_space(4.0f);
    wrapped_text("Use Jio 5G, Airtel 5G, Wi-Fi and LAN at the same time. Each download is split into pieces and "
                 "every network fetches its own pieces, so the speeds add up.",
                 body, body_text_size(), palette.text_secondary);
    vertical_space(14.0f);

    show_guide_step(palette, 1, "Connect every network to this computer", kConnectSteps);
    const std::array<std::string_view, 1> step_two{
        "Each connected network appears below. Turn on combining, then switch on each network."};
    show_guide_step(palette, 2, "Turn on the networks you want to combine", step_two);

    // A local copy of the setting that the card overwrites by reference when the combining switch
    // flips, so the status line below uses the new position.
    bool combining = settings.bond_networks;
    // The count of switched-on listed adapters, with this frame's changes already applied.
    const std::size_t selected = show_networks_card(palette, settings, view, outcome, combining);
    vertical_space(14.0f);

    const std::array<std::string_view, 1> step_three{
        "Checks each network's own internet access, latency and speed (a short 4-second test), and warns when two "
        "networks share one internet connection."};
    show_guide_step(palette, 3, "Test the networks", step_three);
    show_test_networks_button(palette, view.test_running, outcome);

    const std::array<std::string_view, 1> step_four{
        "Use 8\u201316 connections per download (Settings \u203a Downloads). The sidebar shows the live speed of "
        "each network while it downloads."};
    show_guide_step(palette, 4, "Download something big", step_four);
    vertical_space(4.0f);

    // Off, fewer than two networks, or ready; the tone picks the colour.
    const CombineStatus status = combine_status_line(combining, selected);
    wrapped_text(status.text, kBoldFamily, 13.5f, tone_color(palette, status.tone));
    vertical_space(12.0f);
    wrapped_text("If something doesn't work", kBoldFamily, 13.5f, palette.text);
    vertical_space(2.0f);
    for (std::string_view note : kTroubleshooting) wrapped_text(note, body, 12.0f, palette.text_secondary);
    vertical_space(16.0f);

    // "Done" at the right edge.
    const FontRef label_font = services.fonts.get(kBoldFamily, pill_button_font_size(true, 28.0f));
    // The button's width is computed ahead of drawing so it can be right-aligned.
    const float done_width = pill_button_width(detail::text_width(label_font, "Done"), 28.0f);
    // Moves the cursor right by the free space beside the button. With 400 points free and an
    // 80-point button, it moves 320; a button that does not fit stays at the left.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - done_width));
    const Response done = show_pill_button(palette, "Done", true, 28.0f);
    outcome.layout.done_button = {done.min, done.max};
    if (done.clicked) outcome.close_requested = true;
    vertical_space(8.0f);  // room below the last row when scrolled to the end
}

}  // namespace qvn::combine
