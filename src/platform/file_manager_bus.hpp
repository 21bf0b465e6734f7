#pragma once
// org.freedesktop.FileManager1.ShowItems over the session bus.

#include <string>

namespace qvn {

// Asks the file manager to show the item of `uri` selected in its folder; false when no file
// manager answered within a short time.
bool show_items_over_session_bus(const std::string& uri);

}  // namespace qvn
