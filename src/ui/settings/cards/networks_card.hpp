/*
 * Declares the entry point that draws the Settings page's Networks card.
 */
#pragma once

#include "model/settings.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_networks_card(const Palette& palette, Settings& settings, MainApp& app);

}  // namespace qvn
