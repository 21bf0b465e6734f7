/*
 * Builds the tray tooltip from the count and summed speed_bps of active downloads, and rate-limits
 * its renewal through TooltipSchedule.
 */
#include "host/desktop/tray_tooltip.hpp"

#include <fmt/format.h>

#include "model/display_text.hpp"

namespace qvn {

std::string tray_tooltip_text(std::span<const Download> downloads) {
    std::size_t active = 0;
    double speed = 0.0;
    for (const Download& download : downloads) {
        if (!is_active(download.status)) continue;
        ++active;
        speed += download.speed_bps;
    }
    if (active == 0) return "Quorvane";
    return fmt::format("Quorvane \u00b7 {} downloading \u00b7 {}", active, format_speed(speed));
}

bool TooltipSchedule::due(Clock::time_point now) {
    // For example, after a renewal at t=10 s, a call at exactly 12 s is not due, while a call at
    // 12.1 s is due and becomes the new renewal time.
    if (now <= updated_at_ || now - updated_at_ <= kTooltipRefresh) return false;
    updated_at_ = now;
    return true;
}

}  // namespace qvn
