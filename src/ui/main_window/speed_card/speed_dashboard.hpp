#pragma once
// The speed card above the download list: the total speed with its one-minute graph, the two
// network slots with the Combine switch, and the strip of the featured download.

#include <span>

#include "model/download.hpp"
#include "model/settings.hpp"
#include "ui/app/main_app.hpp"
#include "ui/main_window/ui_action.hpp"
#include "ui/theme.hpp"

namespace qvn {

// Draws the card and may set `app.excluded_id` for the download it shows in its own strip.
void show_speed_dashboard(MainApp& app, const Palette& palette, std::span<const Download> downloads,
                          const Settings& settings, SteadyTime now, UiActions& actions);

// Takes in a finished adapter survey, and starts the next one at most every 3 s.
void keep_adapter_survey(MainApp& app, SteadyTime now);

}  // namespace qvn
