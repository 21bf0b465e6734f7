#pragma once
// The Speed card: the download speed limit switch and its maximum.

#include "model/settings.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_speed_card(const Palette& palette, Settings& settings, MainApp& app);

}  // namespace qvn
