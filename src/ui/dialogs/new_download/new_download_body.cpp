#include "ui/dialogs/new_download/new_download_body.hpp"

#include <algorithm>

#include "engine/video_page.hpp"
#include "imgui.h"
#include "imgui_stdlib.h"
#include "ui/dialogs/dialog_layout.hpp"
#include "ui/dialogs/download_naming.hpp"
#include "ui/fonts.hpp"
#include "ui/main_window/panel_frame.hpp"
#include "ui/widgets.hpp"

namespace qvn {

namespace {

void field_label(const Palette& palette, std::string_view text) {
    text_item(ui_font(kProportionalFamily, 12.0f), palette.text_secondary, text);
}

// The clipboard's link when it is not already a line of the box.
std::optional<std::string> paste_candidate(const NewDownloadDialog& dialog) {
    if (!dialog.clipboard_link) return std::nullopt;
    std::string_view text = dialog.link_text;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (trim_blanks(text.substr(0, end)) == *dialog.clipboard_link) return std::nullopt;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return dialog.clipboard_link;
}

void append_link(NewDownloadDialog& dialog, const std::string& link, std::chrono::steady_clock::time_point now) {
    if (!trim_blanks(dialog.link_text).empty()) {
        if (!dialog.link_text.ends_with('\n')) dialog.link_text += '\n';
        dialog.link_text += link;
    } else {
        dialog.link_text = link;
    }
    dialog.link_edited_at = now;
}

}  // namespace

const char* new_download_title(const NewDownloadDialog& dialog, const std::vector<std::string>& links) {
    if (links.size() == 1 && (dialog.media || is_video_page_url(links.front()))) return "Download Video or Audio";
    if (dialog.source == "clipboard") return "Download Copied Link";
    if (dialog.source == "browser") return "Download from Browser";
    return "New Download";
}

void show_new_download_dialog(const Palette& palette, NewDownloadDialog& dialog, const Settings&,
                              std::chrono::steady_clock::time_point now, NewDownloadOutcome& outcome,
                              bool& change_folder) {
    const float width = kNewDownloadWidth;
    outcome.links = link_lines(dialog.link_text);
    text_item(ui_font(kBoldFamily, 17.0f), palette.text, new_download_title(dialog, outcome.links));
    vertical_space(12.0f);

    field_label(palette, "Address (one per line for a batch)");
    if (const std::optional<std::string> candidate = paste_candidate(dialog)) {
        ImGui::SameLine(width - 60.0f);
        if (show_pill_button(palette, "Paste", false, 28.0f).clicked) append_link(dialog, *candidate, now);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", candidate->c_str());
    }
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.control_bg)));
    if (dialog.focus_link) {
        ImGui::SetKeyboardFocusHere();
        dialog.focus_link = false;
    }
    if (ImGui::InputTextMultiline("##links", &dialog.link_text, ImVec2(width, 84.0f))) dialog.link_edited_at = now;
    ImGui::PopStyleColor();
    if (dialog.link_text.empty()) {
        const ImVec2 box = ImGui::GetItemRectMin();
        ImGui::GetWindowDrawList()->AddText(ImVec2(box.x + 8.0f, box.y + 4.0f), to_draw_color(palette.text_tertiary),
                                            "A file link, or a YouTube / Instagram / TikTok / X link");
    }

    vertical_space(10.0f);
    field_label(palette, "File name");
    text_field("##file-name", dialog.file_name_text, outcome.links.size() > 1 ? "Automatic for a batch" : "Automatic",
               width, palette);

    vertical_space(10.0f);
    field_label(palette, "Save to");
    if (text_field("##folder", dialog.folder_text, "", width - 92.0f, palette)) dialog.folder_chosen = true;
    ImGui::SameLine();
    if (show_pill_button(palette, "Change\u2026", false, 28.0f).clicked) change_folder = true;

    vertical_space(18.0f);
    const bool any_link = !outcome.links.empty();
    if (ImGui::BeginTable("##answer", 3, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextColumn();
        if (show_action_button(palette, "Cancel", ButtonKind::Secondary).clicked) outcome.close = true;
        ImGui::TableNextColumn();
        if (show_action_button(palette, "Add to Queue", ButtonKind::Secondary).clicked && any_link) outcome.start = false;
        ImGui::TableNextColumn();
        if (show_action_button(palette, "Download", ButtonKind::Primary).clicked && any_link) outcome.start = true;
        ImGui::EndTable();
    }
}

}  // namespace qvn
