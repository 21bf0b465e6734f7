#pragma once
// The Schedule card: the daily start and stop of the queue.

#include "model/settings.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_schedule_card(const Palette& palette, Settings& settings, MainApp& app);

}  // namespace qvn
