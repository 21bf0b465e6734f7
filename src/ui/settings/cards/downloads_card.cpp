/*
 * Draws the Downloads card and provides two helpers: a right-aligned folder path box, and the
 * clamp that turns a slider's double back into an integer setting. Change… passes the current
 * folder and app.settings_folder_choice to pick_folder. A chosen path is taken from that slot at
 * the start of a frame, before the row draws. Each limit row draws its value text and a slider,
 * and writes the setting only when the slider reports a change.
 */
#include "ui/settings/cards/downloads_card.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "imgui.h"
#include "ui/app/main_app.hpp"
#include "ui/controls/value_slider.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/settings/content_width.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

namespace {

constexpr float kSliderWidth = 150.0f;
constexpr float kFolderBoxHeight = 24.0f;
// The box takes 55% of the width left in the row, but never less than 60 pixels.
constexpr float kFolderBoxShare = 0.55f;
constexpr float kFolderBoxMinWidth = 60.0f;

FontRef body_font() {
    const TextStyleFont& style = ui_services().visuals.text_style(TextStyle::Body);
    return ui_services().fonts.get(style.family, style.size);
}

// The value text at the right edge, then the slider to its left. The text is taken before the
// slider runs, so the frame of a change still shows the previous value.
template <class Field>
void slider_controls(const Palette& palette, RowControls& controls, Field& field, double minimum, double maximum) {
    const std::string text = std::to_string(field);
    const FontRef font = body_font();
    // The text is measured before it is added because the row needs each control's size to place
    // it.
    const Vec2 text_size{detail::text_width(font, text), font.size};
    controls.add(text_size, [&] {
        const ImVec2 pos = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(text_size.x, text_size.y));
        DrawListPainter painter = window_painter();
        painter.text(font.font, font.size, {pos.x, pos.y}, palette.text_secondary, text);
    });
    double value = static_cast<double>(field);
    const Response slider = controls.add({kSliderWidth, kSliderHeight}, [&] {
        return show_slider(palette.accent, palette.dark, value, minimum, maximum, kSliderWidth);
    });
    if (slider.changed) {
        // The field type's own maximum caps the value, so the cast back to Field cannot wrap. A
        // value of 3.7 is written as 3.
        field = static_cast<Field>(saturate_slider_value(value, std::numeric_limits<Field>::max()));
    }
}

void folder_row(const Palette& palette, Settings& settings, MainApp& app) {
    show_setting_row(palette, "Download folder", RowEnd::Hairline, [&](RowControls& controls) {
        constexpr const char* kChange = "Change\xe2\x80\xa6";
        const Response change = controls.add(pill_button_size(kChange, false, 28.0f),
                                             [&] { return show_pill_button(palette, kChange, false, 28.0f); });
        // The pick is not read here; the chosen folder arrives later through
        // settings_folder_choice.
        if (change.clicked) app.settings_services.pick_folder(settings.download_dir.string(), app.settings_folder_choice);
        // Read after the pill has been added, so the box shares only the width the pill left.
        const float box_width = std::max(controls.remaining_width() * kFolderBoxShare, kFolderBoxMinWidth);
        controls.add({box_width, kFolderBoxHeight}, [&] {
            ScopedContentWidth box(box_width);
            show_download_folder_path(settings.download_dir, palette);
        });
    });
}

}  // namespace

std::uint64_t saturate_slider_value(double value, std::uint64_t maximum) {
    // The negated comparison is what catches NaN, because NaN > 0.0 is false.
    if (!(value > 0.0)) return 0;  // negative, zero and not-a-number
    const double whole = std::trunc(value);
    // The comparison is made in double before the cast, because casting a double beyond the uint64
    // range is undefined. With maximum 255, 300.9 truncates to 300 and returns 255.
    if (whole >= static_cast<double>(maximum)) return maximum;
    return static_cast<std::uint64_t>(whole);
}

void show_download_folder_path(const std::filesystem::path& folder, const Palette& palette) {
    const std::string text = folder.string();
    ui_services().note_text(text);
    const FontRef font = body_font();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const SingleLineText line = layout_single_line(text, font, palette.text_secondary, width);
    // Centres the line vertically within the fixed 24-pixel box.
    const float y = top.y + (kFolderBoxHeight - line.size.y) / 2.0f;
    ImGui::Dummy(ImVec2(width, kFolderBoxHeight));
    const bool hovered = ImGui::IsItemHovered();
    DrawListPainter painter = window_painter();
    // Right-aligned: the x offset is the slack width, clamped to 0 when the line fills the box.
    line.paint(painter, {top.x + std::max(width - line.size.x, 0.0f), y});
    if (hovered && !text.empty()) ImGui::SetTooltip("%s", text.c_str());
}

void show_downloads_card(const Palette& palette, Settings& settings, MainApp& app) {
    // A folder chosen since the last frame is applied before the row draws it.
    if (std::optional<std::string> chosen = app.settings_folder_choice->take()) settings.download_dir = *chosen;
    folder_row(palette, settings, app);
    show_setting_row(palette, "Sort into category folders", RowEnd::Hairline,
                     [&](RowControls& controls) { add_row_switch(palette, controls, settings.category_folders); });
    show_setting_row(palette, "Simultaneous downloads", RowEnd::Hairline, [&](RowControls& controls) {
        slider_controls(palette, controls, settings.max_concurrent, 1.0, 10.0);
    });
    show_setting_row(palette, "Connections per download", RowEnd::Hairline, [&](RowControls& controls) {
        slider_controls(palette, controls, settings.connections, 1.0, 32.0);
    });
    show_setting_row(palette, "Retries on error", RowEnd::LastInCard, [&](RowControls& controls) {
        slider_controls(palette, controls, settings.max_retries, 0.0, 20.0);
    });
}

}  // namespace qvn
