/*
 * Draws the speed card above the download list and keeps the adapter survey running behind it.
 * Each frame show_speed_dashboard polls the survey, gathers active downloads and speeds into
 * CardValues, lets network_slots split them over two slots, then paints the speed box and network
 * box side by side and, when something is active, the featured download's strip. The Combine
 * switch and slot clicks change the engine's live settings under its state lock, while the strip's
 * pause button pushes an action. app.featured_id carries the followed download across frames and
 * app.excluded_id names the one this card shows.
 */
#include "ui/main_window/speed_card/speed_dashboard.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <fmt/format.h>

#include "engine/operations.hpp"
#include "imgui.h"
#include "model/text/display_text.hpp"
#include "ui/fonts/fonts.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/main_window/list/row_actions.hpp"
#include "ui/main_window/speed_card/speed_card_model.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/painting/icon_images.hpp"
#include "ui/status_line.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/bar_glide.hpp"
#include "ui/widgets/widget_item.hpp"

namespace qvn {

namespace {

// Least time between the starts of two surveys.
constexpr auto kSurveyInterval = std::chrono::seconds(3);

// Only these two states feed the total speed, the slots and the featured strip.
bool is_active(const Download& d) { return d.status == Status::Connecting || d.status == Status::Downloading; }

// A 16-point rounded card: a shadow 3 points lower, the fill over it, then a 1-point border;
// shadow and border are stronger in dark mode.
void paint_card_box(DrawListPainter& painter, const Palette& palette, Vec2 min, Vec2 max) {
    painter.fill_rect({min.x, min.y + 3.0f}, {max.x, max.y + 3.0f}, 16.0f, with_alpha(kBlack, palette.dark ? 60 : 14));
    painter.fill_rect(min, max, 16.0f, palette.card_bg);
    painter.stroke_rect(min, max, 16.0f, 1.0f, with_alpha(palette.dark ? kWhite : kBlack, 17));
}

// Returns the painted width so callers can place the next item after the text.
float paint_text(DrawListPainter& painter, FontRef font, Vec2 pos, Rgba color, std::string_view text) {
    painter.text(font.font, font.size, pos, color, text);
    return detail::text_width(font, text);
}

// Changes the live settings under the state lock, then saves and asks for a repaint.
template <class Change>
void change_live_settings(Engine& engine, Change&& change) {
    {
        // The lock covers only the change and the dirty mark; saving and the repaint request run
        // after it is released.
        std::lock_guard lock(engine.state_mutex);
        change(engine.state.settings);
        engine.state.dirty = true;
    }
    save_state(engine);
    engine.request_repaint();
}

// Gathered once per frame and read by both boxes.
struct CardValues {
    std::vector<const Download*> active;
    std::uint64_t total_speed = 0;
    double media_speed = 0.0;
    std::vector<std::pair<std::string, double>> network_speeds;
};

CardValues card_values(MainApp& app, std::span<const Download> downloads, const Settings& settings) {
    CardValues values;
    double total = 0.0;
    for (const Download& d : downloads) {
        if (!is_active(d)) continue;
        values.active.push_back(&d);
        total += d.speed_bps;
        if (d.media) values.media_speed += d.speed_bps;
    }
    // The sum is capped just under the largest 64-bit value before the cast so it can't overflow;
    // zero or negative totals give 0.
    values.total_speed = total > 0.0 ? static_cast<std::uint64_t>(std::min(total, 1.8e19)) : 0;
    // Per-network speeds are copied only when combining; otherwise the list stays empty and
    // adapter_speed finds no entry.
    if (settings.bond_networks) {
        std::lock_guard lock(app.engine->state_mutex);
        values.network_speeds = app.engine->state.network_speeds;
    }
    return values;
}

// Left box: title, total speed as a large number with its unit, and the one-minute graph beneath.
void paint_speed_box(MainApp& app, DrawListPainter& painter, const Palette& palette, Vec2 min, Vec2 max,
                     const CardValues& values, bool combined) {
    paint_card_box(painter, palette, min, max);
    const FontRef title = ui_font(kBoldFamily, 11.0f);
    const float title_width = paint_text(painter, title, {min.x + 18.0f, min.y + 16.0f}, palette.text_secondary,
                                         combined ? "COMBINED SPEED" : "SPEED");
    // The chevrons start 12 points right of the title, placed by its painted width.
    if (combined) paint_activity_chevrons(painter, min.x + 18.0f + title_width + 12.0f, min.y + 22.0f, palette.accent);
    const auto [number, unit] = split_speed_figure(format_size(values.total_speed));
    const FontRef figure = ui_font(kDisplayFamily, 36.0f);
    const float number_width = paint_text(painter, figure, {min.x + 18.0f, min.y + 34.0f}, palette.text, number);
    const FontRef unit_font = ui_font(kProportionalFamily, 13.0f);
    // The unit sits 6 points right of the number, vertically centred on min.y + 62.
    paint_text(painter, unit_font, {min.x + 18.0f + number_width + 6.0f, min.y + 62.0f - unit_font.size / 2.0f},
               palette.text_secondary, fmt::format("{}/s", unit));

    const float left = min.x + 18.0f;
    const float right = max.x - 18.0f;
    // A graph area of 20 points or less draws no graph; fewer than 2 samples give no points
    // either.
    if (right - left <= 20.0f) return;
    const std::vector<Vec2> points = speed_graph_points(app.speed_history, left, right, min.y + 134.0f);
    if (points.empty()) return;
    // The area under the line is filled column by column so that a concave outline fills right.
    const Rgba fill = with_alpha(palette.accent, palette.dark ? 35 : 25);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Each quad runs from two neighbouring points down to the baseline at min.y + 134.
        const std::vector<Vec2> column{points[i], points[i + 1], {points[i + 1].x, min.y + 134.0f}, {points[i].x, min.y + 134.0f}};
        painter.fill_convex(column, fill);
    }
    // The line is stroked after the fill so it lies on top.
    painter.stroke_path(points, false, 2.0f, palette.accent);
}

// One slot row: icon, label, detail line, speed and share bar; clicks act only when the slot has
// an adapter.
void show_slot(MainApp& app, DrawListPainter& painter, const Palette& palette, const NetworkSlot& slot, int index,
               Vec2 box_min, float card_right, const Settings& settings, const CardValues& values, float slot_share_total) {
    // Row centres fall 66 and 118 points below the box top for index 0 and 1.
    const float y = box_min.y + 66.0f + 52.0f * static_cast<float>(index);
    const Rgba colour = index == 0 ? palette.accent : palette.success;
    const bool has = slot.adapter.has_value();
    const bool chosen = has && std::find(settings.networks.begin(), settings.networks.end(), slot.adapter->name) !=
                                   settings.networks.end();
    // The slot carries video when media is downloading and its adapter holds the default route's
    // address.
    const bool carries_video = has && values.media_speed > 0.0 && app.default_route_addr == slot.adapter->addr;
    // In use means not combining, or chosen, or carrying video; otherwise the row is dimmed and
    // shows a dash for speed.
    const bool in_use = has && (!settings.bond_networks || chosen || carries_video);

    const ImRect row({box_min.x + 8.0f, y - 24.0f}, {card_right - 8.0f, y + 24.0f});
    // A fixed ID per index keeps each slot's click state apart.
    const Response response = detail::interact(row, ImGui::GetID(index == 0 ? "slot-0" : "slot-1"), detail::Sense::Click);
    if (has) {
        if (response.hovered) painter.fill_rect({row.Min.x, row.Min.y}, {row.Max.x, row.Max.y}, 10.0f, with_alpha(palette.text, 12));
        // The name is copied before the lambda so the change does not read through the slot.
        if (response.clicked) {
            const std::string name = slot.adapter->name;
            change_live_settings(*app.engine, [&](Settings& live) { toggle_network(live, name); });
        }
    }
    paint_tile_icon(ImGui::GetWindowDrawList(), {box_min.x + 34.0f, y}, 30.0f, index == 0 ? TileIcon::Wifi : TileIcon::Phone,
                    in_use ? colour : palette.text_tertiary, palette.dark);
    const FontRef bold = ui_font(kBoldFamily, 13.0f);
    paint_text(painter, bold, {box_min.x + 58.0f, y - 9.0f - bold.size / 2.0f}, has ? palette.text : palette.text_secondary, slot.label);
    // Detail precedence: video first, then name and address when in use by choice, then the
    // prompt; no adapter keeps "Not connected".
    std::string detail_line = "Not connected";
    if (has && carries_video) {
        detail_line = fmt::format("{} \u00b7 {} \u00b7 video download", slot.adapter->name, slot.adapter->addr.to_string());
    } else if (has && (!settings.bond_networks || chosen)) {
        detail_line = fmt::format("{} \u00b7 {}", slot.adapter->name, slot.adapter->addr.to_string());
    } else if (has) {
        detail_line = "Not used for combining. Click to use";
    }
    const FontRef small = ui_font(kProportionalFamily, 11.0f);
    paint_text(painter, small, {box_min.x + 58.0f, y + 8.0f - small.size / 2.0f}, palette.text_tertiary, detail_line);
    // Negative speeds are floored at 0 before the unsigned cast.
    const std::string speed = in_use ? fmt::format("{}/s", format_size(static_cast<std::uint64_t>(std::max(0.0, slot.speed)))) : "\u2014";
    const float speed_width = detail::text_width(bold, speed);
    paint_text(painter, bold, {card_right - 18.0f - speed_width, y - 9.0f - bold.size / 2.0f}, in_use ? palette.text : palette.text_tertiary, speed);
    const Vec2 track_min{box_min.x + 58.0f, y + 19.0f};
    const Vec2 track_max{card_right - 18.0f, y + 22.0f};
    painter.fill_rect(track_min, track_max, 2.0f, palette.control_bg);
    if (in_use) {
        const float track = track_max.x - track_min.x;
        // The bar shows this slot's share of both slots' total (at least 1), with 3 points minimum
        // above 1 B/s, clamped to the track: 3 and 1 MB/s on a 200-point track give 150 and 50.
        const float width = std::max(track * static_cast<float>(slot.speed) / std::max(slot_share_total, 1.0f),
                                     slot.speed > 1.0 ? 3.0f : 0.0f);
        if (width > 0.0f) painter.fill_rect(track_min, {track_min.x + std::min(width, track), track_max.y}, 2.0f, colour);
    }
}

// Right box: title, the Combine switch at its top right, and the two slot rows.
void show_network_box(MainApp& app, DrawListPainter& painter, const Palette& palette, Vec2 min, Vec2 max,
                      const Settings& settings, const CardValues& values, const std::pair<NetworkSlot, NetworkSlot>& slots) {
    paint_card_box(painter, palette, min, max);
    const FontRef title = ui_font(kBoldFamily, 11.0f);
    paint_text(painter, title, {min.x + 18.0f, min.y + 20.0f - title.size / 2.0f}, palette.text_secondary, "NETWORKS");
    const FontRef label = ui_font(kProportionalFamily, 12.0f);
    const float switch_left = max.x - 58.0f;
    paint_text(painter, label, {switch_left - 8.0f - detail::text_width(label, "Combine"), min.y + 20.0f - label.size / 2.0f},
               palette.text_secondary, "Combine");
    {
        const HandPlacedItems on_the_card;
        ImGui::SetCursorScreenPos(ImVec2(switch_left, min.y + 8.0f));
        // The switch edits a local copy; only a change reaches the engine, through
        // switch_combining with the surveyed adapters.
        bool combine = settings.bond_networks;
        if (show_toggle_switch(palette.success, palette.dark, combine).changed) {
            change_live_settings(*app.engine, [&](Settings& live) { switch_combining(live, combine, app.adapters); });
        }
    }
    // Both rows get the same sum so their bars compare.
    const float total = static_cast<float>(slots.first.speed + slots.second.speed);
    show_slot(app, painter, palette, slots.first, 0, min, max.x, settings, values, total);
    show_slot(app, painter, palette, slots.second, 1, min, max.x, settings, values, total);
}

// The featured download's 84-point strip: category badge, name, progress bar and status line,
// percent and time left at the right, and a pause button.
void show_strip(const Palette& palette, const Download& d, UiActions& actions) {
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const Vec2 min{start.x, start.y};
    const Vec2 max{start.x + width, start.y + 84.0f};
    ImGui::Dummy(ImVec2(width, 84.0f));
    DrawListPainter painter = window_painter();
    paint_card_box(painter, palette, min, max);
    const float cy = min.y + 42.0f;
    const Rgba category = category_colour(d.category);
    painter.fill_rect({min.x + 22.0f, cy - 22.0f}, {min.x + 66.0f, cy + 22.0f}, 11.0f, with_alpha(category, palette.dark ? 71 : 38));
    detail::paint_centered_text(painter, ui_font(kBoldFamily, 11.0f), {min.x + 44.0f, cy}, category, badge_text(d.file_name));

    std::optional<float> fraction;
    // Done bytes include live ones and are clamped to the total; a fraction exists only for a
    // known total above 0, so an unknown size shows no percent and no bar fill.
    std::uint64_t done = d.downloaded + d.live_bytes;
    if (d.total && *d.total > 0) {
        done = std::min(*d.total, done);
        fraction = std::min(1.0f, static_cast<float>(static_cast<double>(done) / static_cast<double>(*d.total)));
    }
    const FontRef percent_font = ui_font(kDisplayFamily, 28.0f);
    const FontRef left_font = ui_font(kProportionalFamily, 11.5f);
    const std::string percent = fraction ? fmt::format("{:.0f}%", *fraction * 100.0f) : "";
    std::string time_left;
    // Time left needs a known total, at least 1 B/s and Downloading: 50 MB left at 5 MB/s gives 10
    // s.
    if (d.total && d.speed_bps >= 1.0 && d.status == Status::Downloading) {
        time_left = format_time_left(static_cast<std::uint64_t>(static_cast<double>(*d.total - done) / d.speed_bps));
    }
    // The right column is as wide as its wider text, right-aligned 66 points from the edge to
    // leave room for the pause button.
    const float column = std::max(detail::text_width(percent_font, percent), detail::text_width(left_font, time_left));
    const float column_right = max.x - 66.0f;
    // With a time left, percent and time stack around the centre line; otherwise the percent alone
    // is centred.
    if (!time_left.empty()) {
        const float top = cy - percent_font.size / 2.0f - 8.0f;
        paint_text(painter, percent_font, {column_right - detail::text_width(percent_font, percent), top}, palette.text, percent);
        paint_text(painter, left_font, {column_right - detail::text_width(left_font, time_left), top + percent_font.size - 2.0f},
                   palette.text_secondary, time_left);
    } else {
        paint_text(painter, percent_font, {column_right - detail::text_width(percent_font, percent), cy - percent_font.size / 2.0f},
                   palette.text, percent);
    }

    const float middle = min.x + 80.0f;
    // The middle column takes what the right column leaves, never under 40 points; the name gets
    // 110 less, at least 10.
    const float w = std::max((column_right - column) - middle - 12.0f, 40.0f);
    const SingleLineText name = layout_single_line(d.file_name, ui_font(kBoldFamily, 14.5f), palette.text, std::max(w - 110.0f, 10.0f));
    name.paint(painter, {middle, min.y + 14.0f});
    std::size_t carrying = 0;
    // Counts the networks that carried bytes for this download; two or more while it moves draw
    // the chevrons.
    for (const auto& entry : d.network_bytes) carrying += entry.second > 0 ? 1 : 0;
    if (is_active(d) && d.speed_bps > 0.0 && carrying >= 2) {
        paint_activity_chevrons(painter, middle + name.size.x + 12.0f, min.y + 23.0f, palette.accent);
    }
    painter.fill_rect({middle, min.y + 38.0f}, {middle + w, min.y + 44.0f}, 3.0f, palette.control_bg);
    if (fraction) {
        // The fill glides toward the fraction, keyed by this download's id, and is at least 6
        // points wide.
        const float shown = glide_bar_fraction("qvn-hero", d.id, *fraction, w);
        painter.fill_rect({middle, min.y + 38.0f}, {middle + std::max(w * shown, 6.0f), min.y + 44.0f}, 3.0f, palette.accent);
    }
    layout_single_line(format_download_status_line(d), left_font, palette.text_secondary, w).paint(painter, {middle, min.y + 52.0f});

    const Vec2 c{max.x - 34.0f, cy};
    const ImRect pause_area({c.x - 14.0f, c.y - 14.0f}, {c.x + 14.0f, c.y + 14.0f});
    // The download's id in the ID stack makes the button's ID differ per download.
    ImGui::PushID(static_cast<int>(d.id));
    const Response pause = detail::interact(pause_area, ImGui::GetID("hero-pause"), detail::Sense::Click);
    ImGui::PopID();
    if (pause.hovered) {
        painter.fill_circle(c, 14.0f, with_alpha(palette.text_secondary, 35));
        ImGui::SetTooltip("Pause");
    }
    paint_glyph(painter, c, 14.0f, GlyphKind::Pause, pause.hovered ? palette.text : palette.text_secondary);
    // Built in place: GCC 12 at -O3 takes the move of an action holding a path for a read of an unset one.
    if (pause.clicked) actions.emplace_back(std::in_place_type<action::Pause>, d.id);
    vertical_space(8.0f);
}

}  // namespace

void keep_adapter_survey(MainApp& app, SteadyTime now) {
    // A finished message is taken once and the receiver dropped, which ends that survey.
    if (app.survey_receiver) {
        if (std::optional<AdapterSurvey> survey = app.survey_receiver->try_receive()) {
            app.adapters = std::move(survey->adapters);
            app.default_route_addr = std::move(survey->default_route_addr);
            app.survey_receiver.reset();
        }
    }
    // A live receiver means a survey is still running, so no second one starts.
    if (app.survey_receiver) return;
    // With no earlier start a survey begins at once; later ones wait until more than 3 s have
    // passed, and a clock reading not after the last start waits too.
    if (app.last_survey_at && !(now > *app.last_survey_at && now - *app.last_survey_at > kSurveyInterval)) return;
    app.last_survey_at = now;
    app.survey_receiver = std::make_shared<AdapterSurveyReceiver>();
    app.start_adapter_survey(app.survey_receiver);
    // Asks for a frame soon so the result is taken in even without input.
    ui_services().request_repaint_after(std::chrono::milliseconds(300));
}

void show_speed_dashboard(MainApp& app, const Palette& palette, std::span<const Download> downloads,
                          const Settings& settings, SteadyTime now, UiActions& actions) {
    // Cleared first so no download stays out of the list on frames where the card is not drawn.
    app.excluded_id.reset();
    // The card shows only in the All Downloads and Downloading views with empty search text.
    if ((app.view != SidebarView::AllDownloads && app.view != SidebarView::Downloading) || !app.search.empty()) return;
    keep_adapter_survey(app, now);

    const CardValues values = card_values(app, downloads, settings);
    AdapterSpeedInputs inputs{values.network_speeds, settings.bond_networks, app.default_route_addr, {}};
    for (const Download* d : values.active) inputs.active_downloads.push_back(active_speed(*d));
    const std::pair<NetworkSlot, NetworkSlot> slots = network_slots(app.adapters, inputs);

    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(width, 148.0f));
    // The two boxes share the width with a 12-point gap; the left one gets the floored half.
    const float left_width = std::floor((width - 12.0f) / 2.0f);
    const Vec2 card_min{start.x, start.y};
    const Vec2 card_max{start.x + width, start.y + 148.0f};
    DrawListPainter painter = window_painter();
    // "Combined" needs both slots above 1 B/s.
    const bool combined = slots.first.speed > 1.0 && slots.second.speed > 1.0;
    paint_speed_box(app, painter, palette, card_min, {card_min.x + left_width, card_max.y}, values, combined);
    show_network_box(app, painter, palette, {card_min.x + left_width + 12.0f, card_min.y}, card_max, settings, values, slots);
    vertical_space(12.0f);

    // Storing the pick each frame keeps the strip on the same download while it stays active; with
    // nothing active the followed id is forgotten.
    const Download* featured = choose_featured(values.active, app.featured_id);
    if (featured == nullptr) {
        app.featured_id.reset();
        return;
    }
    app.featured_id = featured->id;
    app.excluded_id = featured->id;
    show_strip(palette, *featured, actions);
}

}  // namespace qvn
