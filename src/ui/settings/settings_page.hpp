#pragma once
// The Settings view's page: nine cards in one column that edit the frame's copy of the settings
// in place. There is no Apply button: the view writes a changed copy back after the frame.

#include "model/settings.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct MainApp;

void show_settings_page(const Palette& palette, Settings& settings, MainApp& app);

// The page is 680 points wide when there is room, else as wide as the room.
inline constexpr float kSettingsPageMaxWidth = 680.0f;
float settings_page_width(float available);

}  // namespace qvn
