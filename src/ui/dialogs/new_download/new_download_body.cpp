/*
 * Draws the New Download window's body once per frame, from the title down to the buttons, and
 * only changes the dialog's state and the frame's outcome. show_new_download_dialog works out the
 * link mode, then works it out again if the address box changed, so every later step in the same
 * frame sees the edited text. It starts the debounced link check or probe, then reads their
 * results through the rules in new_download_rules. In video mode the video section supplies the
 * quality choice, and that choice decides whether the buttons are enabled. The window acts on
 * `outcome.start`, `close` and the other fields after the frame.
 */
#include "ui/dialogs/new_download/new_download_body.hpp"

#include <fmt/format.h>

#include "imgui.h"
#include "imgui_internal.h"
#include "imgui_stdlib.h"
#include "ui/clipboard/paste_shortcut.hpp"
#include "ui/dialogs/new_download/file_section.hpp"
#include "ui/dialogs/new_download/video_section.hpp"
#include "ui/layout/dialog_layout.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/faded_drawing.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/wheel_scroll.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/window/input_keys.hpp"

namespace qvn {

namespace {

constexpr float kPillHeight = 28.0f;
constexpr float kButtonGap = 8.0f;
// While the debounce runs, this repaint request makes a later frame run start_background_work
// again after the quiet period, even if the user does nothing.
constexpr auto kDebounceRepaint = std::chrono::milliseconds(200);

// The clipboard's link when it is not already a line of the box.
std::optional<std::string> paste_candidate(const NewDownloadDialog& dialog) {
    // Gives none when there is no clipboard link or the box already holds it as a line, so Paste
    // never adds the same link twice.
    if (!dialog.clipboard_link || has_link_line(dialog.link_text, *dialog.clipboard_link)) return std::nullopt;
    return dialog.clipboard_link;
}

// The address row and the box; true when the box changed in this frame.
bool show_address(const Palette& palette, NewDownloadDialog& dialog, float width, std::chrono::steady_clock::time_point now) {
    bool changed = false;
    add_text_label(palette, "Address (one per line for a batch)");
    if (const std::optional<std::string> candidate = paste_candidate(dialog)) {
        // Puts Paste at the right end of the label's row: the row's start, plus the field width,
        // minus the pill's own width.
        ImGui::SameLine(ImGui::GetCursorStartPos().x + width - pill_width("Paste", false, kPillHeight));
        if (show_pill_button(palette, "Paste", false, kPillHeight).clicked) {
            append_link_line(dialog.link_text, *candidate);
            // A paste counts as an edit, so it restarts the debounce just as typing does.
            dialog.last_edit = now;
            changed = true;
        }
        // The link is passed as an argument to "%s" so that a '%' inside it is never read as a
        // format directive.
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", candidate->c_str());
    }
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.control_bg)));
    // `focus_link` starts true, so the box gets keyboard focus on the first frame only; clearing
    // it stops the box from taking focus back every frame.
    if (dialog.focus_link) {
        ImGui::SetKeyboardFocusHere();
        dialog.focus_link = false;
    }
    if (ImGui::InputTextMultiline("##links", &dialog.link_text, ImVec2(width, 84.0f))) {
        dialog.last_edit = now;
        changed = true;
    }
    if (ImGuiWindow* box = last_text_box_area()) take_over_wheel_scroll(*box);
    ImGui::PopStyleColor();
    // The hint is drawn by hand over the empty box, inset by the frame padding so it sits where
    // typed text would start.
    if (dialog.link_text.empty()) {
        const ImVec2 box = ImGui::GetItemRectMin();
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        ImGui::GetWindowDrawList()->AddText(ImVec2(box.x + padding.x, box.y + padding.y), to_draw_color(palette.text_tertiary),
                                            "A file link, or a YouTube / Instagram / TikTok / X link");
    }
    return changed;
}

void show_link_status(const Palette& palette, const NewDownloadDialog& dialog, const LinkMode& mode) {
    vertical_space(2.0f);
    // link_result drops a late result that belongs to another link, so the line shows "Checking
    // link…" until the check for the current first link arrives.
    const StatusLine line = link_status_line(link_result(dialog, mode.first));
    const Rgba color = line.tone == StatusTone::Danger      ? palette.danger
                       : line.tone == StatusTone::Secondary ? palette.text_secondary
                                                            : palette.text_tertiary;
    text_item(ui_font(kProportionalFamily, 11.5f), color, line.text, ImGui::GetContentRegionAvail().x);
}

void show_video_checkbox(const Palette& palette, NewDownloadDialog& dialog) {
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.control_bg)));
    ImGui::Checkbox("This is a video or music page (use the video engine)", &dialog.media);
    ImGui::PopStyleColor();
}

// "From {}" on the left; Download, Add to Queue and Cancel laid out from the right end.
void show_buttons(const Palette& palette, const NewDownloadDialog& dialog, bool enabled, float width, NewDownloadOutcome& outcome) {
    const float top = ImGui::GetCursorPosY();
    const float left = ImGui::GetCursorPosX();
    const float download = pill_width("Download", true, kPillHeight);
    const float queue = pill_width("Add to Queue", false, kPillHeight);
    const float cancel = pill_width("Cancel", false, kPillHeight);
    // `x` is the left edge of Cancel, and the order from left to right is Cancel, Add to Queue,
    // Download. Example: width 520, widths 100 / 110 / 70 and gaps of 8 give x = left + 224.
    float x = left + width - download - kButtonGap - queue - kButtonGap - cancel;
    if (dialog.referrer) {
        const FontRef font = ui_font(kProportionalFamily, 11.0f);
        // Centres the smaller referrer text vertically against the 28-pixel pills.
        ImGui::SetCursorPos(ImVec2(left, top + (kPillHeight - font.size) / 2.0f));
        // The referrer may only use the space left of Cancel minus one gap, clamped at 0 when the
        // buttons fill the row.
        text_item(font, palette.text_tertiary, fmt::format("From {}", *dialog.referrer), std::max(0.0f, x - left - kButtonGap));
    }
    ImGui::SetCursorPos(ImVec2(x, top));
    if (show_pill_button(palette, "Cancel", false, kPillHeight).clicked) outcome.close = true;
    x += cancel + kButtonGap;
    ImGui::BeginDisabled(!enabled);
    {
        FadedDrawing faded(0.45f, !enabled);
        ImGui::SetCursorPos(ImVec2(x, top));
        // The extra `enabled` check keeps a click from counting even if the disabled block still
        // reports it.
        if (show_pill_button(palette, "Add to Queue", false, kPillHeight).clicked && enabled) outcome.start = false;
        x += queue + kButtonGap;
        ImGui::SetCursorPos(ImVec2(x, top));
        if (show_pill_button(palette, "Download", true, kPillHeight).clicked && enabled) outcome.start = true;
    }
    ImGui::EndDisabled();
}

bool ctrl_enter_pressed() {
    const ImGuiIO& io = ImGui::GetIO();
    // Passing false turns off key repeat, so holding Ctrl+Enter sets `start` on one frame only.
    return io.KeyCtrl && ImGui::IsKeyPressed(kKeyEnter, false);
}

}  // namespace

std::vector<std::string> show_new_download_dialog(const Palette& palette, NewDownloadDialog& dialog, NewDownloadOutcome& outcome,
                                                  const NewDownloadTasks& tasks, const Settings& settings,
                                                  std::chrono::steady_clock::time_point now) {
    const float width = kNewDownloadWidth;
    LinkMode mode = link_mode(dialog);
    text_item(ui_font(kBoldFamily, 17.0f), palette.text, new_download_title(dialog, mode));
    vertical_space(12.0f);

    const bool box_changed = show_address(palette, dialog, width, now);
    // Re-reads the mode so that links, video mode and the first link match what was typed or
    // pasted in this frame.
    if (box_changed) mode = link_mode(dialog);
    outcome.links = mode.links;

    // Returns true while the 450 ms debounce is still running.
    if (start_background_work(dialog, mode, now, tasks)) ui_services().request_repaint_after(kDebounceRepaint);
    // The choice stays none until the probe has listed qualities; a sign-in browser or Open
    // Settings is reported through `outcome`.
    if (mode.video) outcome.choice = show_video_section(palette, dialog, mode.first, tasks, outcome);

    const std::string automatic = automatic_name(dialog, mode);
    const Category category = automatic_category(dialog, mode, outcome.choice);
    const std::optional<LinkInfo> checked = mode.first.empty() ? std::nullopt : link_result(dialog, mode.first);
    // The folder follows the category in video mode, once the check has given a server name, or
    // after an edit. follow_category_folder leaves the folder alone after the user has picked one.
    if (mode.video || (checked && checked->name) || box_changed) follow_category_folder(dialog, settings, category);

    // True for exactly one link: at most one line, and that line is not empty.
    const bool single = mode.links.size() <= 1 && !mode.first.empty();
    if (!mode.video && single) show_link_status(palette, dialog, mode);
    // The checkbox appears only for a single link that is not a known video page. Ticking it
    // changes `dialog.media`, and video mode takes effect on the next frame's link_mode.
    if (single && !mode.recognised) show_video_checkbox(palette, dialog);

    vertical_space(8.0f);
    if (!mode.video) {
        show_file_name_field(palette, dialog, mode, automatic);
        vertical_space(8.0f);
    }
    show_folder_row(palette, dialog, outcome);
    if (mode.video) {
        vertical_space(18.0f);
    } else {
        vertical_space(8.0f);
        show_category_and_connections(palette, dialog, settings, mode, category);
        vertical_space(18.0f);
    }

    // Needs at least one link, and in video mode also a quality from a finished probe.
    const bool enabled = !mode.links.empty() && (!mode.video || outcome.choice.has_value());
    show_buttons(palette, dialog, enabled, width, outcome);
    // Ctrl+Enter acts like Download (start now), never like Add to Queue.
    if (enabled && ctrl_enter_pressed()) outcome.start = true;
    // Outside video mode the choice is dropped so the window never sees a quality left over from
    // an earlier video link.
    if (!mode.video) outcome.choice.reset();
    return outcome.links;
}

}  // namespace qvn
