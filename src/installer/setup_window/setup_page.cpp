/*
 * Draws the setup window with Dear ImGui once per frame. update_setup_window first moves a
 * finished install or folder pick into the SetupApp. It then fills the window with the header and
 * the page for the current stage, and paints a toast while one is visible. The Options,
 * Installing, Done and Failed pages read and change the SetupApp directly: their buttons start the
 * install, set the close flag or return to the options. Layout moves the ImGui cursor by hand, and
 * each helper leaves the cursor below what it drew.
 */
#include "installer/setup_window/setup_page.hpp"

#include <algorithm>

#include "imgui.h"
#include "imgui_internal.h"
#include "imgui_stdlib.h"
#include "logo/app_icon.hpp"
#include "ui/fonts/fonts.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"
#include "ui/layout/toast_plate.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {
namespace {

constexpr float kMargin = 28.0f;
constexpr float kButtonHeight = 28.0f;

using detail::ScopedFont;

// IM_COL32 packs the four channels in the byte order ImGui expects.
ImU32 im_color(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// Fonts come from the shared UI services, looked up by family and size.
FontRef font(const char* family, float size) { return ui_services().fonts.get(family, size); }

void text_line(FontRef face, Rgba color, std::string_view text) {
    const ScopedFont scoped(face);
    ImGui::PushStyleColor(ImGuiCol_Text, im_color(color));
    // Passing an end pointer lets string views that are not null-terminated be drawn.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

// The page's spaces are gaps on top of the item spacing that the layout leaves under each line.
void extra_space(float points) {
    // Moves the cursor without submitting an item, so the gap adds no spacing of its own.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->DC.CursorPos.y += points;
}

void show_app_icon(AppIconCache& icons, bool dark, float size) {
    UiServices& services = ui_services();
    // The texture is sized in physical pixels from points and pixels_per_point. The cache keeps
    // one texture per theme.
    const int pixels = app_icon_pixel_size(size, services.pixels_per_point);
    const TextureHandle texture = icons.texture(dark, pixels, services.textures.upload_function());
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(texture), pos,
                                         ImVec2(pos.x + size, pos.y + size));
    // The image goes straight onto the draw list, so Dummy reserves its square and moves the
    // cursor past it.
    ImGui::Dummy(ImVec2(size, size));
}

void show_setup_header(const SetupApp& app, const Palette& palette, AppIconCache& icons) {
    show_app_icon(icons, palette.dark, 56.0f);
    // Adds 6 points to the usual item spacing between the logo and the text.
    ImGui::SameLine(0.0f, 6.0f + ImGui::GetStyle().ItemSpacing.x);
    ImGui::BeginGroup();
    extra_space(6.0f);
    text_line(font(kDisplayFamily, 22.0f), palette.text, "Quorvane");
    text_line(body_font(), palette.text_secondary,
              app.is_update ? "Update to version 0.3.0" : "Version 0.3.0");
    ImGui::EndGroup();
}

// Lays buttons out from the right edge: the first at the edge, each next one to its left.
class RightToLeftRow {
public:
    // Records the row's top and its right edge; each item then steps right_ further left.
    explicit RightToLeftRow(float height) : height_(height) {
        top_ = ImGui::GetCursorPosY();
        right_ = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    }
    // Puts the cursor back at the row's top and reserves the row's height, so what follows starts
    // below the row.
    ~RightToLeftRow() {
        ImGui::SetCursorPosY(top_);
        ImGui::Dummy(ImVec2(1.0f, height_));
    }
    Response button(const Palette& palette, const char* label, bool primary) {
        const float width = pill_button_width(
            detail::text_width(font(kBoldFamily, pill_button_font_size(primary, height_)), label), height_);
        right_ -= width;
        ImGui::SetCursorPos(ImVec2(right_, top_));
        // The spacing is subtracted after placing, so the next item's right edge sits one gap left
        // of this button.
        right_ -= ImGui::GetStyle().ItemSpacing.x;
        return show_pill_button(palette, label, primary, height_);
    }
    void note(FontRef face, Rgba color, std::string_view text) {
        const float width = detail::text_width(face, text);
        right_ -= width;
        // The text is centred vertically: an 11.5-point font in a 28-point row starts 8.25 points
        // below the top.
        ImGui::SetCursorPos(ImVec2(right_, top_ + (height_ - face.size) * 0.5f));
        text_line(face, color, text);
    }

private:
    float height_;
    float top_ = 0.0f;
    float right_ = 0.0f;
};

void show_install_location_row(SetupApp& app, const Palette& palette) {
    // Leaves 96 points for the Change… button, with a floor of 60. A 464-point content width gives
    // a 368-point field.
    const float width = std::max(60.0f, ImGui::GetContentRegionAvail().x - 96.0f);
    {
        const ScopedFont scoped(body_font());
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10.0f, 6.0f));
        ImGui::PushStyleColor(ImGuiCol_FrameBg, im_color(palette.control_bg));
        ImGui::SetNextItemWidth(width);
        // The std::string overload edits location_text in place and grows it as needed.
        ImGui::InputText("##location", &app.location_text);
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }
    ImGui::SameLine();
    // The picked folder arrives in a later frame through take_picked_folder.
    if (show_pill_button(palette, "Change…", false, kButtonHeight).clicked) app.start_folder_pick();
}

void show_setup_option_row(const char* label, bool& flag, const Palette& palette) {
    const float top = ImGui::GetCursorPosY();
    const float width = ImGui::GetContentRegionAvail().x;
    const FontRef body = body_font();
    // Each option row is 34 points tall, with the label centred in it.
    ImGui::SetCursorPosY(top + (34.0f - body.size) * 0.5f);
    text_line(body, palette.text, label);
    // The switch sits at the row's right edge, centred on the row.
    ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() + width - kToggleSwitchSize.x,
                               top + (34.0f - kToggleSwitchSize.y) * 0.5f));
    // The label serves as the ID, which keeps the three switches apart.
    ImGui::PushID(label);
    show_toggle_switch(palette.success, palette.dark, flag);
    ImGui::PopID();
    ImGui::SetCursorPosY(top + 34.0f);
    // The zero-height item makes the window count the moved cursor as used space.
    ImGui::Dummy(ImVec2(1.0f, 0.0f));
}

void show_options_group(SetupApp& app, const Palette& palette) {
    const Rgba fill = palette.dark ? Rgba{38, 38, 41, 255} : Rgba{246, 246, 249, 255};
    // Three 34-point rows, the two gaps between them, and 8 points of padding, 4 above and 4
    // below.
    const float height = 3 * 34.0f + 2 * ImGui::GetStyle().ItemSpacing.y + 8.0f;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + ImGui::GetContentRegionAvail().x, min.y + height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, im_color(fill), 10.0f);
    draw->AddRect(min, max, im_color(palette.separator), 10.0f, 0, 1.0f);
    // The 14-point inset on each side matches the 28 points subtracted from the inner width.
    ImGui::SetCursorScreenPos(ImVec2(min.x + 14.0f, min.y + 4.0f));
    ImGui::BeginGroup();
    const float inner = max.x - min.x - 28.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    // A child window without background gives the rows their own content width, so each switch
    // lines up with the plate's right side.
    ImGui::BeginChild("options", ImVec2(inner, height - 8.0f), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
    show_setup_option_row("Desktop shortcut", app.options.desktop_shortcut, palette);
    show_setup_option_row("Browser integration", app.options.browser_integration, palette);
    show_setup_option_row("Open when finished", app.options.open_when_finished, palette);
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    // Continues below the plate, whatever the rows drew.
    ImGui::SetCursorScreenPos(ImVec2(min.x, max.y));
    ImGui::Dummy(ImVec2(1.0f, 0.0f));
}

void show_options_page(SetupApp& app, const Palette& palette) {
    text_line(font(kProportionalFamily, 12.0f), palette.text_secondary, "Install location");
    show_install_location_row(app, palette);
    extra_space(14.0f);
    show_options_group(app, palette);
    extra_space(20.0f);
    RightToLeftRow row(kButtonHeight);
    // Right-to-left layout puts the primary button at the edge and the note to its left.
    if (row.button(palette, app.is_update ? "Update" : "Install", true).clicked) app.start_install();
    row.note(font(kProportionalFamily, 11.5f), palette.text_tertiary, "No administrator rights needed.");
}

void show_progress_bar(float fraction, const Palette& palette) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, ImVec2(min.x + width, min.y + 6.0f), im_color(palette.control_bg), 3.0f);
    // At least 3 percent is filled, so a bar at 0 still shows. At 464 points wide, 0 fills 13.92
    // points and 0.1 fills 46.4.
    const float filled = width * std::clamp(std::max(fraction, 0.03f), 0.0f, 1.0f);
    draw->AddRectFilled(min, ImVec2(min.x + filled, min.y + 6.0f), im_color(palette.accent), 3.0f);
    ImGui::Dummy(ImVec2(width, 6.0f));
}

void show_installing_page(SetupApp& app, const Palette& palette) {
    // A locked copy, so the worker can keep updating progress while this frame draws.
    const InstallProgressView view = read_install_progress(*app.progress);
    extra_space(30.0f);
    text_line(body_font(), palette.text, view.status);
    extra_space(8.0f);
    show_progress_bar(view.fraction, palette);
}

void show_done_page(SetupApp& app, const Palette& palette, const std::filesystem::path& executable) {
    extra_space(20.0f);
    text_line(font(kBoldFamily, 15.0f), palette.text, "Quorvane is installed.");
    extra_space(4.0f);
    body_text("Find it in the Start menu / Applications. To capture browser downloads, open the app's "
              "Settings › Browser and add the extension.",
              palette.text_secondary);
    extra_space(24.0f);
    RightToLeftRow row(kButtonHeight);
    if (row.button(palette, "Open", true).clicked) {
        // Launches directly from the page; closing is then granted because the stage is no longer
        // Installing.
        if (app.services.launch) app.services.launch(executable);
        app.close_requested->store(true);
    }
    if (row.button(palette, "Close", false).clicked) app.close_requested->store(true);
}

void show_failed_page(SetupApp& app, const Palette& palette, const std::string& error) {
    extra_space(20.0f);
    text_line(font(kBoldFamily, 15.0f), palette.danger, "Installation didn't finish");
    extra_space(4.0f);
    body_text(error, palette.text_secondary);
    extra_space(24.0f);
    RightToLeftRow row(kButtonHeight);
    // The click is kept and the stage changed only after the Close button has also been drawn.
    bool try_again = row.button(palette, "Try Again", true).clicked;
    if (row.button(palette, "Close", false).clicked) app.close_requested->store(true);
    // Returning to Options keeps the earlier choices and location text for another attempt.
    if (try_again) app.stage = setup_stage::Options{};
}

void show_setup_page(SetupApp& app, const Palette& palette, AppIconCache& icons) {
    show_setup_header(app, palette, icons);
    extra_space(22.0f);
    // A copy: a button may change the stage while its page is drawn.
    const SetupStage stage = app.stage;
    // Since the copy cannot change, exactly one of these branches draws.
    if (std::holds_alternative<setup_stage::Options>(stage)) show_options_page(app, palette);
    if (std::holds_alternative<setup_stage::Installing>(stage)) show_installing_page(app, palette);
    if (const auto* done = std::get_if<setup_stage::Done>(&stage)) show_done_page(app, palette, done->executable);
    if (const auto* failed = std::get_if<setup_stage::Failed>(&stage)) show_failed_page(app, palette, failed->error);
}

}  // namespace

void update_setup_window(SetupApp& app, bool dark) {
    const Palette palette = make_palette(dark);
    // Taking results before drawing shows a finished install or a picked folder in the same frame
    // it is noticed.
    app.take_result();
    app.take_picked_folder();
    if (std::holds_alternative<setup_stage::Installing>(app.stage)) {
        // While installing, a repaint every 100 ms keeps the status and bar moving without any
        // input.
        ui_services().request_repaint_after(std::chrono::milliseconds(100));
    }
    const ImGuiIO& io = ImGui::GetIO();
    // A fixed, undecorated window covering the whole display serves as the page.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kMargin, kMargin));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_color(palette.window_bg));
    ImGui::Begin("setup", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    show_setup_page(app, palette, app.icons);
    ImGui::End();
    // An expired toast is dropped before it would be painted.
    if (app.toast && !toast_visible(*app.toast, app.services.now())) app.toast.reset();
    if (app.toast) paint_toast_plate(app.toast->text, body_font(), io.DisplaySize.x / 2.0f);
    ImGui::PopStyleColor();
    // Pops the padding, border size and rounding pushed above.
    ImGui::PopStyleVar(3);
}

}  // namespace qvn
