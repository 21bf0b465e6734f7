/*
 * Declares the entry point that draws the Settings page's Video & Audio card.
 */
#pragma once

#include "model/settings.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_video_audio_card(const Palette& palette, Settings& settings, MainApp& app);

}  // namespace qvn
