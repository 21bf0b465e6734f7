#pragma once
// The tray icon's tooltip: "Quorvane" while nothing downloads, else the number of active downloads
// and their summed speed; renewed at most every 2 s.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>

#include "model/download.hpp"

namespace qvn {

inline constexpr std::chrono::seconds kTooltipRefresh{2};

// "Quorvane", or "Quorvane · {n} downloading · {speed}/s" over the Connecting and Downloading ones.
std::string tray_tooltip_text(std::span<const Download> downloads);

// Decides when the tooltip is renewed: only when more than the refresh interval has passed since
// the last renewal (a renewal time in the future counts as not yet).
class TooltipSchedule {
public:
    using Clock = std::chrono::steady_clock;
    // The window's creation counts as the first renewal.
    explicit TooltipSchedule(Clock::time_point created) : updated_at_(created) {}
    // True (and remembers `now`) when the tooltip is to be renewed now.
    bool due(Clock::time_point now);

private:
    Clock::time_point updated_at_;
};

}  // namespace qvn
