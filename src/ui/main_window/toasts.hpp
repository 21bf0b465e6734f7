#pragma once
// The status watch that announces finished and failed downloads, and the toast plate.

#include <span>
#include <string_view>

#include "model/download.hpp"
#include "model/settings.hpp"
#include "ui/app/main_app.hpp"
#include "ui/fonts/font_set.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/theme.hpp"

namespace qvn {

// Compares each download's status with the one seen last; a download seen for the first time is
// never announced.
void watch_status_changes(MainApp& app, std::span<const Download> downloads, const Settings& settings, SteadyTime now);

// The plate's place: its top 18 below the window's, its centre 107 right of the window's; its
// text wraps so that the plate stays 18 inside the side edges, and a plate too wide for its place
// slides left.
inline constexpr float kToastTop = 18.0f;
inline constexpr float kToastShiftRight = 107.0f;
inline constexpr float kToastMarginX = 16.0f;
inline constexpr float kToastMarginY = 9.0f;
struct ToastLayout {
    Rect plate;
    float wrap_width = 0.0f;
};
ToastLayout toast_layout(Vec2 display, FontRef font, std::string_view text);

// The dark plate at the top centre of the window while the toast lasts.
void show_toast(MainApp& app, SteadyTime now);

}  // namespace qvn
