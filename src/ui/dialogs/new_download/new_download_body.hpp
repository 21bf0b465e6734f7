#pragma once
// The body of the New Download window, drawn anew every frame: the links, what the link check or
// the probe found, the name, folder, category and connections, and Cancel / Add to Queue /
// Download. It edits the dialog's state and fills the frame's outcome; it adds nothing, closes
// nothing and changes no setting.

#include <chrono>

#include "model/settings.hpp"
#include "ui/dialogs/new_download/new_download_rules.hpp"
#include "ui/theme.hpp"

namespace qvn {

inline constexpr float kNewDownloadWidth = 520.0f;

// Returns the links of the address box (also in `outcome.links`).
std::vector<std::string> show_new_download_dialog(const Palette& palette, NewDownloadDialog& dialog, NewDownloadOutcome& outcome,
                                                  const NewDownloadTasks& tasks, const Settings& settings,
                                                  std::chrono::steady_clock::time_point now);

}  // namespace qvn
