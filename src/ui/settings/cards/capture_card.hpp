#pragma once
// The Capture card: where downloads come from and what asks first.

#include "model/settings.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_capture_card(const Palette& palette, Settings& settings, MainApp& app);

}  // namespace qvn
