/*
 * Holds the pure decisions the frame makes on each pass. These cover reading the zoom override,
 * keeping a rolling speed history, summing the active speed, spotting text that needs fallback
 * fonts, choosing what a close request does, and composing the quit and tray texts. None of the
 * functions keep state: callers pass in what is needed and act on the result.
 */
#include "ui/main_window/frame_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "model/text/display_text.hpp"
#include "ui/fonts/fonts.hpp"
#include "ui/main_window/list/list_filter.hpp"

namespace qvn {

namespace {

constexpr std::size_t kSpeedHistorySamples = 60;

// Accepts only text that strtof reads to its very end. Empty text, text with no number at the
// start, or trailing characters such as "1.5x" give none, and the setting is used instead.
std::optional<float> parse_zoom(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return std::nullopt;
    return value;
}

}  // namespace

float zoom_factor(const std::optional<std::string>& env_zoom, float ui_scale) {
    float factor = ui_scale;
    if (env_zoom) {
        if (const auto parsed = parse_zoom(*env_zoom)) factor = *parsed;
    }
    // A NaN (strtof reads "nan") is passed on unchanged. Because fabs(NaN - current) > 0.001 is
    // false, zoom_changes never lets it replace the zoom.
    if (std::isnan(factor)) return factor;
    // Example: 3 becomes 2.5 and 0.5 becomes 0.75.
    return std::clamp(factor, 0.75f, 2.5f);
}

bool zoom_changes(float factor, float current) { return std::fabs(factor - current) > 0.001f; }

void append_speed_sample(std::vector<float>& history, float sample) {
    // Once 60 samples are held the oldest is dropped before appending, so the history never grows
    // past 60.
    if (history.size() >= kSpeedHistorySamples) history.erase(history.begin());
    history.push_back(sample);
}

double active_speed_sum(std::span<const Download> downloads) {
    double sum = 0.0;
    for (const Download& d : downloads) {
        if (is_active(d.status)) sum += d.speed_bps;
    }
    return sum;
}

bool fallback_fonts_needed(std::span<const std::string> dialog_texts, const std::string& search,
                           std::span<const Download> downloads) {
    if (std::ranges::any_of(dialog_texts, [](const std::string& t) { return text_needs_fallback_fonts(t); })) return true;
    if (text_needs_fallback_fonts(search)) return true;
    return std::ranges::any_of(downloads, [](const Download& d) { return text_needs_fallback_fonts(d.file_name); });
}

// The rules are checked in order and the first that holds wins. An allowed quit closes even with a
// popup shown. A tray icon hides the window even while downloads run, so AskToQuit comes only when
// there is no tray icon.
CloseDecision decide_close(const CloseSituation& situation) {
    if (situation.quit_allowed) return CloseDecision::Close;
    if (situation.popup_shown) return CloseDecision::CancelForPopup;
    if (situation.tray_icon) return CloseDecision::HideToTray;
    if (situation.active_downloads > 0) return CloseDecision::AskToQuit;
    return CloseDecision::Close;
}

std::string quit_confirmation_text(std::size_t active) {
    // Singular only for exactly one; zero reads "0 downloads are".
    const std::string lead = active == 1 ? "1 download is" : fmt::format("{} downloads are", active);
    return fmt::format("{} in progress. They will pause and resume the next time you open the app.", lead);
}

std::string tray_tooltip_text(std::span<const Download> downloads) {
    const std::size_t active = active_count(downloads);
    if (active == 0) return "Quorvane";
    // The summed speed is converted to an integer with saturation, then formatted as a size per
    // second.
    return fmt::format("Quorvane \u00b7 {} downloading \u00b7 {}/s", active,
                       format_size(saturating_to_u64(active_speed_sum(downloads))));
}

}  // namespace qvn
