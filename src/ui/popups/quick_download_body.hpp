#pragma once
// The body of the quick Download popup ("Download File" or "Download Video"): the name, for a video
// the quality, the folder, and Cancel / Download. It edits its fields and sets the outcome's flags;
// it adds nothing itself.

#include <string_view>

#include "ui/popups/quick_download_popup.hpp"
#include "ui/theme.hpp"

namespace qvn {

void show_quick_download_dialog(const Palette& palette, QuickDownloadDialog& dialog, std::string_view host,
                                QuickDownloadOutcome& outcome);

}  // namespace qvn
