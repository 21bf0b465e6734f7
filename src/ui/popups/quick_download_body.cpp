/*
 * Draws the quick Download popup's body for one frame: a header, the name field, a quality picker
 * for videos, the folder field with Change, and Cancel and Download side by side. Typing a name
 * marks it edited, which stops it from following the background probe or link check.
 */
#include "ui/popups/quick_download_body.hpp"

#include <algorithm>

#include "imgui.h"
#include "model/text/display_text.hpp"
#include "ui/fonts/fonts.hpp"
#include "ui/layout/dialog_layout.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/widgets/dropdown.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

void field_label(const Palette& palette, std::string_view text) { text_item(ui_font(kProportionalFamily, 12.0f), palette.text_secondary, text); }

void show_quality(const Palette& palette, QuickDownloadDialog& dialog) {
    vertical_space(8.0f);
    field_label(palette, "Quality or MP3");
    const std::optional<VideoInfo> info = dialog.probe->result();
    const FontRef small = ui_font(kProportionalFamily, 12.0f);
    // A probe result with an error or a status shows that text instead of a picker, and the error
    // takes precedence.
    if (info && (info->error || info->status)) {
        // Probe errors run long: they wrap inside the popup rather than run past its edge.
        wrapped_text(info->error ? *info->error : *info->status, kProportionalFamily, 12.0f, palette.text_secondary);
    } else if (info && !info->options.empty()) {
        // quality_index may exceed the option list; for example, index 5 with 3 options shows
        // option 2. Only a pick changes the stored index.
        const std::size_t shown = std::min(dialog.quality_index, info->options.size() - 1);
        ImGui::SetNextItemWidth(300.0f);
        if (begin_dropdown("##quality", format_quality_label(info->options[shown]).c_str())) {
            for (std::size_t i = 0; i < info->options.size(); ++i) {
                // The index ID keeps options with identical labels distinct.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(format_quality_label(info->options[i]).c_str(), i == shown)) dialog.quality_index = i;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    } else {
        text_item(small, palette.text_secondary, "Reading the video\u2026");
    }
}

}  // namespace

void show_quick_download_dialog(const Palette& palette, QuickDownloadDialog& dialog, std::string_view host,
                                QuickDownloadOutcome& outcome) {
    const float width = ImGui::GetContentRegionAvail().x;
    show_dialog_icon(palette.dark, palette.accent, GlyphKind::DownloadArrow);
    centered_text(ui_font(kBoldFamily, 16.0f), palette.text, dialog.is_video ? "Download Video" : "Download File");
    centered_text(ui_font(kProportionalFamily, 11.5f), palette.text_secondary, host);

    vertical_space(12.0f);
    field_label(palette, dialog.is_video ? "Name (without extension)" : "Name");
    if (text_field("##name", dialog.name, dialog.is_video ? "The video's own title" : "File name", width, palette)) {
        dialog.name_edited = true;
    }
    if (dialog.is_video) show_quality(palette, dialog);

    vertical_space(8.0f);
    field_label(palette, "Save to");
    // Narrowed by 92 points to leave room for Change on the same line.
    text_field("##folder", dialog.folder, "", width - 92.0f, palette);
    ImGui::SameLine();
    if (show_pill_button(palette, "Change\u2026", false, 28.0f).clicked) outcome.change_folder = true;

    vertical_space(16.0f);
    // Two equal stretch columns give Cancel and Download the same width.
    if (ImGui::BeginTable("##answer", 2, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextColumn();
        if (show_action_button(palette, "Cancel", ButtonKind::Secondary).clicked) outcome.cancel = true;
        ImGui::TableNextColumn();
        if (show_action_button(palette, "Download", ButtonKind::Primary).clicked) outcome.download = true;
        ImGui::EndTable();
    }
}

}  // namespace qvn
