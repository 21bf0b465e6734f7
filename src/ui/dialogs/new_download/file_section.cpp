/*
 * Draws the file part of the New Download window: the file name field (or a count of links), the
 * Save-to row with its folder button, and a row holding the category dropdown and the connections
 * slider. Edits go straight into NewDownloadDialog. The folder picker, which the caller opens, is
 * requested through NewDownloadOutcome. Picking a category by hand also lets
 * follow_category_folder adjust the folder.
 */
#include "ui/dialogs/new_download/file_section.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "imgui.h"
#include "model/enum_names.hpp"
#include "ui/controls/value_slider.hpp"
#include "ui/layout/dialog_layout.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/dropdown.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

// The width kept free to the right of the folder field for the Choose button.
constexpr float kFolderButtonRoom = 96.0f;
constexpr float kSliderWidth = 220.0f;

void show_category_box(const Palette& palette, NewDownloadDialog& dialog, const Settings& settings, const LinkMode& mode,
                       Category automatic) {
    add_text_label(palette, "Category");
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.control_bg)));
    ImGui::SetNextItemWidth(150.0f);
    // The closed dropdown shows the choice made, or a face derived from the automatic category and
    // the number of links.
    if (begin_dropdown("##category", category_face(dialog.category, automatic, mode.links.size()).c_str())) {
        if (ImGui::Selectable("Automatic", dialog.category == NewDownloadDialog::kAutomaticCategory)) {
            dialog.category = NewDownloadDialog::kAutomaticCategory;
        }
        for (std::size_t i = 0; i < kCategoryNames.size(); ++i) {
            // Index i is stored as the category's value, so this relies on kCategoryNames being in
            // Category's order.
            if (ImGui::Selectable(std::string(kCategoryNames[i]).c_str(), dialog.category == i)) {
                dialog.category = static_cast<std::uint8_t>(i);
                // Only a hand-picked category calls follow_category_folder; choosing Automatic
                // leaves the folder as it is.
                follow_category_folder(dialog, settings, static_cast<Category>(i));
            }
        }
        ImGui::EndCombo();
    }
    ImGui::PopStyleColor();
}

void show_connections(const Palette& palette, NewDownloadDialog& dialog) {
    add_text_label(palette, "Connections");
    ImGui::SameLine();
    // The count is formatted before the slider runs, so a drag shows its new value on the next
    // frame.
    const std::string count = fmt::format("{}", dialog.connections);
    const FontRef font = body_font();
    double value = dialog.connections;
    if (show_slider(palette.accent, palette.dark, value, 1.0, 32.0, kSliderWidth).changed) {
        dialog.connections = connections_from_slider(value);
    }
    ImGui::SameLine();
    text_item(font, palette.text_secondary, count);
}

}  // namespace

std::uint8_t connections_from_slider(double value) {
    // NaN fails the comparison, so it gives 0 along with zero and negative values; 255 and above
    // give 255. Otherwise the value is rounded to the nearest, halves away from zero: 7.5 gives 8
    // and 2.4 gives 2.
    if (!(value > 0.0)) return 0;
    if (value >= 255.0) return 255;
    return static_cast<std::uint8_t>(std::lround(value));
}

void show_file_name_field(const Palette& palette, NewDownloadDialog& dialog, const LinkMode& mode, const std::string& automatic) {
    // With two or more links there is no name field, because downloads_to_add uses a typed name
    // only for a single link.
    if (mode.links.size() >= 2) {
        text_item(body_font(), palette.text_secondary, fmt::format("{} links will be added.", mode.links.size()));
        return;
    }
    add_text_label(palette, "File name");
    // The hint shows the automatic name, or "Automatic" when there is none.
    text_field("##file-name", dialog.file_name, automatic.empty() ? "Automatic" : automatic.c_str(),
               ImGui::GetContentRegionAvail().x, palette);
}

void show_folder_row(const Palette& palette, NewDownloadDialog& dialog, NewDownloadOutcome& outcome) {
    add_text_label(palette, "Save to");
    // The folder is marked as chosen whenever text_field reports true for this field.
    if (text_field("##folder", dialog.folder, "", ImGui::GetContentRegionAvail().x - kFolderButtonRoom, palette)) {
        dialog.folder_chosen = true;
    }
    ImGui::SameLine();
    // This only sets the request; the caller opens the picker.
    if (show_pill_button(palette, "Choose\u2026", false, 28.0f).clicked) outcome.choose_folder = true;
}

void show_category_and_connections(const Palette& palette, NewDownloadDialog& dialog, const Settings& settings,
                                   const LinkMode& mode, Category automatic) {
    show_category_box(palette, dialog, settings, mode, automatic);
    // The connections keep their slider's full width: where the row has no room for them, they
    // go on the next line.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The room needed by the connections: the label measured at 12 pt proportional, the slider,
    // and the widest count "32", with item spacing between each.
    const float connections_width = detail::text_width(ui_font(kProportionalFamily, 12.0f), "Connections") + spacing +
                                    kSliderWidth + spacing + detail::text_width(body_font(), "32");
    const float row_right = ImGui::GetWindowContentRegionMax().x + ImGui::GetWindowPos().x;
    // Example: a dropdown ending at 300, a row ending at 600 and connections needing 290 give 300
    // + 16 + 290 = 606, which is more than 600, so the connections go on the next line.
    if (ImGui::GetItemRectMax().x + 16.0f + connections_width <= row_right) {
        ImGui::SameLine(0.0f, 16.0f);
    } else {
        vertical_space(8.0f);
    }
    show_connections(palette, dialog);
}

}  // namespace qvn
