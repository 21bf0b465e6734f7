#pragma once
// The Settings view's page: edits the frame's copy of the settings in place.

#include "model/settings.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_settings_page(const Palette& palette, Settings& settings, MainApp& app);

}  // namespace qvn
