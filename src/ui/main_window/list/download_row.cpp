/*
 * Draws the visible slice of the download list, one row per download. Each row has a type badge,
 * its name, a progress bar or the status alone, a separator, hover buttons and a right-click menu.
 * Everything is painted onto the draw list first and then claimed as ImGui items. Every user
 * choice becomes an action pushed onto the caller's UiActions rather than a direct change. The
 * settled flag gates the hover highlight and the pointer-only buttons.
 */
#include "ui/main_window/list/download_row.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>

#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/list/row_actions.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/status_line.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/bar_glide.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

namespace {

// Failed counts as finished together with Completed. Both hide the progress bar and use the
// tighter spacing between name and status.
bool is_finished(Status s) { return s == Status::Completed || s == Status::Failed; }

// The track is w points wide, starting 60 points right of the row's left edge. With a known
// nonzero total, the bar shows the done fraction eased through glide_bar_fraction, keyed by the
// download id. It is never narrower than 5 points, so a download that has just started still shows
// a sliver. Without a total, an active download gets a sliding block instead.
void paint_progress(DrawListPainter& painter, const Download& d, const Palette& palette, float left, float top, float w,
                    bool active) {
    const Vec2 track_min{left + 60.0f, top + 31.0f};
    const Vec2 track_max{left + 60.0f + w, top + 36.0f};
    painter.fill_rect(track_min, track_max, 3.0f, palette.control_bg);
    const Rgba bar = active ? palette.accent : palette.text_tertiary;
    if (d.total && *d.total > 0) {
        // live_bytes are added to downloaded and capped at the total, so the fraction never
        // exceeds 1.
        const double done = static_cast<double>(std::min(d.downloaded + d.live_bytes, *d.total));
        const float fraction = std::min(1.0f, static_cast<float>(done / static_cast<double>(*d.total)));
        const float shown = glide_bar_fraction("qvn-bar", d.id, fraction, w);
        painter.fill_rect(track_min, {track_min.x + std::max(w * shown, 5.0f), track_max.y}, 3.0f, bar);
    } else if (active) {
        const double t = ImGui::GetTime() * 0.8;
        // The phase goes from 0 to 1 every 1.25 seconds (time times 0.8, fractional part only).
        const float phase = static_cast<float>(t - std::floor(t));
        const float s = w / 4.0f;
        // As the phase goes 0..1, start moves from -s to w, so the quarter-width block slides in
        // from the left and out at the right. The max and min below clip it to the track.
        const float start = track_min.x + (w + s) * phase - s;
        painter.fill_rect({std::max(start, track_min.x), track_min.y}, {std::min(start + s, track_max.x), track_max.y},
                          3.0f, bar);
        // Asks for another frame so the block keeps moving while nothing else changes.
        ui_services().request_animation_frame();
    }
}

struct ButtonsOutcome {
    bool clicked = false;
    bool hovered = false;
};

// Buttons sit in 30-point slots ending 10 points before the row's right edge, each a 28-point
// square centred on the row. With draw_all false, a button is drawn and takes input only while the
// settled pointer is over its own slot. Reports whether any button was clicked or hovered, so the
// row can skip its own click and right-click.
ButtonsOutcome show_hover_buttons(const Download& d, const std::vector<RowButton>& buttons, const Palette& palette,
                        const Response& row, bool draw_all, bool settled, UiActions& actions) {
    const float cy = (row.min.y + row.max.y) / 2.0f;
    // Example: three buttons on a row ending at 500 start at 500 - 10 - 90 = 400.
    const float x0 = row.max.x - 10.0f - 30.0f * static_cast<float>(buttons.size());
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    ButtonsOutcome outcome;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ImRect rect(ImVec2(x0 + 30.0f * static_cast<float>(i) + 1.0f, cy - 14.0f),
                          ImVec2(x0 + 30.0f * static_cast<float>(i) + 29.0f, cy + 14.0f));
        const bool pointer_inside = rect.Contains(mouse) && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        if (!draw_all && !(settled && pointer_inside)) continue;
        const RowButton& button = buttons[i];
        // Per-index ids keep the buttons apart within the row's id scope.
        ImGui::PushID(static_cast<int>(i));
        const Response response = detail::interact(rect, ImGui::GetID("row-button"), detail::Sense::Click);
        ImGui::PopID();
        // A warning button keeps the warning colour even when hovered.
        const Rgba colour = button.warning_colour ? palette.warning : (response.hovered ? palette.text : palette.text_secondary);
        DrawListPainter painter = window_painter();
        const Vec2 centre{(rect.Min.x + rect.Max.x) / 2.0f, cy};
        if (response.hovered) {
            outcome.hovered = true;
            painter.fill_circle(centre, 14.0f, with_alpha(colour, 35));
            // "%.*s" prints the label with an explicit length, so it needs no terminating null.
            ImGui::SetTooltip("%.*s", static_cast<int>(button.label.size()), button.label.data());
        }
        paint_glyph(painter, centre, 14.0f, button.glyph, colour);
        if (response.clicked) {
            actions.push_back(button.action);
            outcome.clicked = true;
        }
    }
    (void)d;
    return outcome;
}

// The menu is at least 190 points wide. An item without an action is drawn as a separator, and
// danger items use the danger colour. Choosing an item pushes its action and closes the popup.
void show_row_menu(const Download& d, const Palette& palette, UiActions& actions) {
    ImGui::SetNextWindowSizeConstraints(ImVec2(190.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (!ImGui::BeginPopup("row-menu")) return;
    for (const RowMenuItem& item : row_menu_items(d)) {
        if (!item.action) {
            ImGui::Separator();
            continue;
        }
        const std::string label(item.label);
        if (item.danger) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(to_draw_color(palette.danger)));
        const bool chosen = ImGui::MenuItem(label.c_str());
        if (item.danger) ImGui::PopStyleColor();
        if (chosen) {
            actions.push_back(*item.action);
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::EndPopup();
}

void show_one_row(const Download& d, const Palette& palette, std::optional<std::uint64_t> selection, bool settled,
                  UiActions& actions) {
    // The 64-bit id is folded into the int that PushID takes by XORing its high and low halves.
    ImGui::PushID(static_cast<int>(d.id ^ (d.id >> 32)));
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    Response row;
    row.min = {origin.x, origin.y};
    row.max = {origin.x + width, origin.y + kRowHeight};
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool pointer_on_row = ImRect(origin, ImVec2(row.max.x, row.max.y)).Contains(mouse) &&
                                ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    const bool selected = selection == d.id;
    // The hover highlight needs settled; the selection highlight does not.
    const bool hovered = pointer_on_row && settled;
    const bool finished = is_finished(d.status);
    const bool active = is_active(d.status);
    DrawListPainter painter = window_painter();
    const float left = row.min.x;
    const float top = row.min.y;
    const float cy = (row.min.y + row.max.y) / 2.0f;
    if (selected) {
        painter.fill_rect(row.min, row.max, 10.0f, with_alpha(palette.accent, palette.dark ? 56 : 25));
    } else if (hovered) {
        painter.fill_rect(row.min, row.max, 10.0f, palette.faint_bg);
    }
    // The hover buttons take their input before the row, so a click on one never selects the row.
    const std::vector<RowButton> buttons = row_hover_buttons(d);
    // The buttons are shown in full while the row is hovered, selected or active; otherwise each
    // appears only under the pointer.
    const ButtonsOutcome pressed = show_hover_buttons(d, buttons, palette, row, hovered || selected || active, settled, actions);
    const bool button_clicked = pressed.clicked;
    const bool button_hovered = pressed.hovered;
    // A click is a press and a release both on the row (the hover buttons, placed first, keep theirs).
    const Response area = detail::allocate(ImVec2(width, kRowHeight), ImGui::GetID("row"), detail::Sense::Click);
    // Type badge.
    const Rgba colour = category_colour(d.category);
    painter.fill_rect({left + 10.0f, cy - 18.0f}, {left + 46.0f, cy + 18.0f}, 9.0f, with_alpha(colour, palette.dark ? 71 : 38));
    detail::paint_centered_text(painter, ui_font(kBoldFamily, d.file_name.empty() ? 9.0f : 10.0f), {left + 28.0f, cy},
                                colour, badge_text(d.file_name));
    // The same x0 as in show_hover_buttons, so the name, progress and status stop 10 points short
    // of the button slots.
    const float x0 = row.max.x - 10.0f - 30.0f * static_cast<float>(buttons.size());
    const float w = x0 - (left + 60.0f) - 10.0f;
    // Name, progress and status line.
    const float name_y = top + (finished ? 14.0f : 9.0f);
    layout_single_line(d.file_name, ui_font(kBoldFamily, 14.0f), palette.text, w).paint(painter, {left + 60.0f, name_y});
    if (!finished) paint_progress(painter, d, palette, left, top, w, active);
    const SingleLineText status = layout_single_line(format_download_status_line(d), ui_font(kProportionalFamily, 11.5f),
                                                     d.status == Status::Failed ? palette.danger : palette.text_secondary, w);
    status.paint(painter, {left + 60.0f, name_y + (finished ? 20.0f : 32.0f)});
    const auto carrying = std::ranges::count_if(d.network_bytes, [](const auto& n) { return n.second > 0; });
    if (active && d.speed_bps > 0.0 && carrying >= 2) {
        // The chevrons follow the status text 12 points after it. They are drawn only if 76 points
        // fit before the text column ends.
        const float bx = left + 60.0f + status.size.x + 12.0f;
        if (bx + 76.0f < left + 60.0f + w) {
            paint_activity_chevrons(painter, bx, name_y + 32.0f + status.size.y / 2.0f, palette.accent);
        }
    }
    // The separator is drawn only under unselected rows, from the text column to 8 points short of
    // the right edge.
    if (!selected) {
        painter.stroke_path(std::array<Vec2, 2>{Vec2{left + 60.0f, row.max.y - 0.5f}, Vec2{row.max.x - 8.0f, row.max.y - 0.5f}},
                            false, 0.5f, palette.separator);
    }
    // The second click of a double click opens a finished file instead of selecting again.
    if (!button_clicked && area.clicked) {
        // A click count of 2 marks the second click of a double click. On a download that is not
        // Completed it just selects again.
        if (ImGui::GetIO().MouseClickedLastCount[ImGuiMouseButton_Left] == 2 && d.status == Status::Completed) {
            actions.push_back(action::OpenFile{download_path(d)});
        } else {
            actions.push_back(action::Select{d.id});
        }
    }
    // Right-click opens the menu only when it did not land on or click a hover button.
    if (!button_clicked && !button_hovered && pointer_on_row && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        ImGui::OpenPopup("row-menu");
    }
    show_row_menu(d, palette, actions);
    ImGui::PopID();
}

}  // namespace

// Draws rows range.first up to but not including range.last, stopping early if the range runs past
// the end of visible.
void show_download_row(std::span<const Download* const> visible, RowRange range, const Palette& palette,
                       std::optional<std::uint64_t> selection, bool settled, UiActions& actions) {
    for (std::size_t i = range.first; i < range.last && i < visible.size(); ++i) {
        show_one_row(*visible[i], palette, selection, settled, actions);
    }
}

}  // namespace qvn
