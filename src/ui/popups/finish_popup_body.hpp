#pragma once
// The Download Complete popup's body (badge with its countdown ring, name, size, the four buttons
// and "Closing in {} s").

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/painting/painter.hpp"
#include "ui/theme.hpp"

namespace qvn {

inline constexpr float kFinishPopupSeconds = 10.0f;

// What the body reports for one frame; at most one flag per click.
struct FinishPopupOutcome {
    bool open = false;
    bool show_in_folder = false;
    bool share = false;
    bool remove = false;  // the confirmed Delete
};

// The popup's values that the body may change: the first Delete click arms the second and
// restarts the countdown.
struct FinishPopupArming {
    std::chrono::steady_clock::time_point& shown_at;
    bool& delete_armed;
};

void show_finish_popup(const Palette& palette, float remaining, std::string_view name, std::uint64_t size,
                       FinishPopupArming arming, std::chrono::steady_clock::time_point now, FinishPopupOutcome& outcome);

// The countdown ring's open polyline around `center` for the seconds remaining; empty at 0.
std::vector<Vec2> countdown_arc(Vec2 center, float remaining);
// The whole seconds of "Closing in {} s": remaining rounded up, never below 0.
int closing_in_seconds(float remaining);

}  // namespace qvn
