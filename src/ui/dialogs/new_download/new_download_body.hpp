#pragma once
// A small body for the New Download window: the link box (one link per line), the file name, the
// folder, and Cancel / Add to Queue / Download. It edits the dialog's state and fills the frame's
// outcome; the window adds the downloads.

#include <chrono>

#include "model/settings.hpp"
#include "ui/dialogs/new_download/new_download_dialog.hpp"
#include "ui/theme.hpp"

namespace qvn {

inline constexpr float kNewDownloadWidth = 520.0f;

void show_new_download_dialog(const Palette& palette, NewDownloadDialog& dialog, const Settings& settings,
                              std::chrono::steady_clock::time_point now, NewDownloadOutcome& outcome,
                              bool& change_folder);

// The window's title for the request's source, or for a single video page.
const char* new_download_title(const NewDownloadDialog& dialog, const std::vector<std::string>& links);

}  // namespace qvn
