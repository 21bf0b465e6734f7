#pragma once
// The status watch that announces finished and failed downloads, and the toast plate.

#include <span>

#include "model/download.hpp"
#include "model/settings.hpp"
#include "ui/app/main_app.hpp"
#include "ui/theme.hpp"

namespace qvn {

// Compares each download's status with the one seen last; a download seen for the first time is
// never announced.
void watch_status_changes(MainApp& app, std::span<const Download> downloads, const Settings& settings, SteadyTime now);

// The dark plate at the top centre of the window while the toast lasts.
void show_toast(MainApp& app, SteadyTime now);

}  // namespace qvn
