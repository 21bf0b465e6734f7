/*
 * Draws the video-mode part of the window: a rounded panel that shows the probe's progress, its
 * error (with a sign-in browser picker for the sign-in error) or the title and details, followed
 * by a quality dropdown. The panel's content is drawn on channel 1 of the draw list first. The
 * fill is then drawn on channel 0 once the content's height is known, and merging the channels
 * puts the fill underneath. show_video_section returns the quality shown in the dropdown, or none
 * while the probe has no usable options. The picker reports a browser through
 * `outcome.cookie_browser` and Open Settings through `outcome.open_settings`, and the window acts
 * on both.
 */
#include "ui/dialogs/new_download/video_section.hpp"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/job_task.hpp"
#include "imgui.h"
#include "model/text/display_text.hpp"
#include "ui/layout/dialog_layout.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/widgets/dropdown.hpp"
#include "ui/widgets/spinner.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

constexpr float kGroupMarginX = 12.0f;
constexpr float kGroupMarginY = 10.0f;
constexpr float kPillHeight = 28.0f;

// A screen x as the window-local x that text wrapping takes.
float local_x(float screen_x) { return screen_x - ImGui::GetWindowPos().x; }

void spinner_row(const Palette& palette, std::string_view text) {
    show_spinner(palette.text_secondary, 14.0f);
    ImGui::SameLine();
    text_item(body_font(), palette.text_secondary, text);
}

// A pill that goes on the current line when it fits before `right`, else on the next one.
Response flowing_pill(const Palette& palette, std::string_view label, bool primary, float left, float right, bool first) {
    const float width = pill_width(label, primary, kPillHeight);
    if (!first) {
        ImGui::SameLine();
        // When the pill would cross `right`, it moves to a new line.
        if (ImGui::GetCursorScreenPos().x + width > right) {
            ImGui::NewLine();
            // The new line starts at the panel's left margin and not at the window's own start.
            ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
        }
    }
    return show_pill_button(palette, label, primary, kPillHeight);
}

void show_sign_in_picker(const Palette& palette, NewDownloadDialog& dialog, const NewDownloadTasks& tasks,
                         NewDownloadOutcome& outcome, float left, float right) {
    vertical_space(6.0f);
    wrapped_text("Use the sign-in of a browser you're already signed in with (only this setting reads it):", kProportionalFamily,
                 11.5f, palette.text_secondary, local_x(right));
    vertical_space(4.0f);
    // Browsers are detected the first time the picker shows and kept, even when the list is empty.
    // Without a detect task the list is empty and only Open Settings appears.
    if (!dialog.browsers) dialog.browsers = tasks.detect_browsers ? tasks.detect_browsers() : std::vector<InstalledBrowser>{};
    bool first = true;
    for (const InstalledBrowser& browser : *dialog.browsers) {
        if (flowing_pill(palette, use_browser_label(browser.kind), true, left, right, first).clicked) {
            outcome.cookie_browser = cookie_browser_value(browser.kind);
        }
        first = false;
    }
    if (flowing_pill(palette, "Open Settings", false, left, right, first).clicked) outcome.open_settings = true;
}

void show_probe_result(const Palette& palette, NewDownloadDialog& dialog, const VideoInfo& info, const NewDownloadTasks& tasks,
                       NewDownloadOutcome& outcome, float left, float right) {
    if (info.status) {
        spinner_row(palette, *info.status);
    } else if (info.error) {
        wrapped_text(*info.error, body_text_family(), body_text_size(), palette.danger, local_x(right));
        // The picker only appears when the error is exactly kSignInMessage.
        if (*info.error == kSignInMessage) show_sign_in_picker(palette, dialog, tasks, outcome, left, right);
    } else {
        wrapped_text(info.title, kBoldFamily, 14.0f, palette.text, local_x(right));
        const std::string details = uploader_and_length(info);
        if (!details.empty()) text_item(ui_font(kProportionalFamily, 12.0f), palette.text_secondary, details, right - left);
    }
}

std::optional<QualityOption> show_quality_box(const Palette& palette, NewDownloadDialog& dialog, const VideoInfo& info) {
    vertical_space(10.0f);
    add_text_label(palette, "Quality");
    // Clamps the stored index to the options. Example: index 5 with 3 options shows option 2.
    const std::size_t shown = shown_quality(dialog.quality, info.options.size());
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.control_bg)));
    ImGui::SetNextItemWidth(360.0f);
    // Indexing is valid because show_video_section calls this only when `options` is non-empty.
    if (begin_dropdown("##quality", format_quality_label(info.options[shown]).c_str())) {
        for (std::size_t i = 0; i < info.options.size(); ++i) {
            // A line between the last video quality and the audio entries.
            if (i > 0 && info.options[i - 1].spec.mode == MediaMode::Video && info.options[i].spec.mode != MediaMode::Video) {
                ImGui::Separator();
            }
            ImGui::PushID(static_cast<int>(i));
            // The stored index changes, while `shown` stays the value from before the click.
            if (ImGui::Selectable(format_quality_label(info.options[i]).c_str(), i == shown)) dialog.quality = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::PopStyleColor();
    // Worked out again so that a pick made in this frame's dropdown is returned in this same
    // frame.
    return info.options[shown_quality(dialog.quality, info.options.size())];
}

}  // namespace

std::size_t shown_quality(std::size_t quality, std::size_t option_count) {
    // Gives 0 for zero options, which avoids `option_count - 1` wrapping around.
    return option_count == 0 ? 0 : std::min(quality, option_count - 1);
}

std::string use_browser_label(BrowserKind kind) { return fmt::format("Use {}", browser_display_name(kind)); }

std::string cookie_browser_value(BrowserKind kind) {
    std::string value(browser_display_name(kind));
    // The cast to unsigned char keeps std::tolower from receiving a negative char value.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value;
}

std::optional<QualityOption> show_video_section(const Palette& palette, NewDownloadDialog& dialog, const std::string& first,
                                                const NewDownloadTasks& tasks, NewDownloadOutcome& outcome) {
    const std::optional<VideoInfo> info = probe_result(dialog, first);
    vertical_space(8.0f);

    // The group's fill goes under its content once the content's height is known.
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float left = top.x + kGroupMarginX;
    const float right = top.x + width - kGroupMarginX;
    // Channel 1 takes the content and channel 0 the fill, so a fill drawn later still ends up
    // underneath.
    list->ChannelsSplit(2);
    list->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(left, top.y + kGroupMarginY));
    ImGui::BeginGroup();
    if (info) {
        show_probe_result(palette, dialog, *info, tasks, outcome, left, right);
    } else {
        spinner_row(palette, "Reading the page\u2026");
    }
    ImGui::EndGroup();
    // The panel's bottom is the content's bottom plus the same 10-pixel margin used at the top.
    const float bottom = ImGui::GetItemRectMax().y + kGroupMarginY;
    list->ChannelsSetCurrent(0);
    // Text colour at a low alpha (15 on a dark palette, 8 otherwise) tints the panel.
    list->AddRectFilled(top, ImVec2(top.x + width, bottom),
                        to_draw_color(with_alpha(palette.text, palette.dark ? 15 : 8)), 10.0f);
    list->ChannelsMerge();
    ImGui::SetCursorScreenPos(ImVec2(top.x, bottom));
    // Moving the cursor by hand does not extend the layout, so this zero-height Dummy records the
    // panel's size and places the next item below it.
    ImGui::Dummy(ImVec2(width, 0.0f));

    // No choice while loading, on error, or with no options, and that keeps both start buttons
    // disabled.
    if (!info || info->status || info->error || info->options.empty()) return std::nullopt;
    return show_quality_box(palette, dialog, *info);
}

}  // namespace qvn
