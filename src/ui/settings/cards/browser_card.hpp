/*
 * Declares the function that draws the settings page's Browser card.
 */
#pragma once

#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_browser_integration_card(MainApp& app, const Palette& palette);

}  // namespace qvn
