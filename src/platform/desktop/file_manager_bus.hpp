#pragma once
// org.freedesktop.FileManager1.ShowItems and ShowFolders over the session bus.

#include <string>

namespace qvn {

// Asks the file manager to show the item of `uri` selected in its folder; false when no file
// manager answered within a short time.
bool show_items_over_session_bus(const std::string& uri);

// Asks the file manager to open the folder of `uri` itself; false when no file manager answered.
bool show_folder_over_session_bus(const std::string& uri);

}  // namespace qvn
