#pragma once
// The frame's small decisions, kept pure so they can be tested as tables: the zoom factor, the
// speed history, the fallback-font trigger, the close rules and the tray tooltip.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/download.hpp"

namespace qvn {

// QVN_ZOOM when set and read as a number, else the setting; clamped to 0.75..2.5. A value that
// is not a number stays so (and then never replaces the zoom in effect).
float zoom_factor(const std::optional<std::string>& env_zoom, float ui_scale);
// Whether a factor replaces the zoom in effect (a change of more than 0.001).
bool zoom_changes(float factor, float current);

// Appends one sample (at most 60 kept, oldest first).
void append_speed_sample(std::vector<float>& history, float sample);
// The total speed of the active downloads.
double active_speed_sum(std::span<const Download> downloads);

// True when a text the frame looks at needs the system fallback fonts.
bool fallback_fonts_needed(std::span<const std::string> dialog_texts, const std::string& search,
                           std::span<const Download> downloads);

enum class CloseDecision {
    CancelForPopup,  // rule 1: a popup is shown
    HideToTray,      // rule 2
    AskToQuit,       // rule 3: downloads are active
    Close,           // rule 4, or the close was allowed
};
struct CloseSituation {
    bool quit_allowed = false;
    bool popup_shown = false;
    bool tray_icon = false;
    std::size_t active_downloads = 0;
};
CloseDecision decide_close(const CloseSituation& situation);

// The quit confirmation's text for `active` running downloads.
std::string quit_confirmation_text(std::size_t active);

// "Quorvane", or "Quorvane · {} downloading · {}/s" while downloads run.
std::string tray_tooltip_text(std::span<const Download> downloads);

}  // namespace qvn
