#pragma once
// The window's "follow the system" theme: the desktop's colour scheme, read at start and followed
// on change (each change redraws the window). Without a session bus the window stays light.

#include "platform/dbus/color_scheme_watcher.hpp"
#include "ui/window/window_host.hpp"

namespace qvn {

// Installs the desktop's colour scheme as the window's system theme source; true when it is followed.
bool follow_system_theme(WindowHost& host, const ColorSchemeOptions& options = {});

}  // namespace qvn
