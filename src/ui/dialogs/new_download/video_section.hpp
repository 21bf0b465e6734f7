#pragma once
// The New Download window's video part: what the probe found (or is doing), the sign-in browser
// picker after a sign-in failure, and the quality box.

#include <optional>
#include <string>

#include "ui/dialogs/new_download/new_download_rules.hpp"
#include "ui/theme.hpp"

namespace qvn {

// Draws the group for the probe of `first`; returns a copy of the shown quality once qualities
// are listed. Fills `outcome.cookie_browser` or `outcome.open_settings` from the sign-in picker.
std::optional<QualityOption> show_video_section(const Palette& palette, NewDownloadDialog& dialog, const std::string& first,
                                                const NewDownloadTasks& tasks, NewDownloadOutcome& outcome);

// The quality shown in the box: the chosen index, kept inside the list.
std::size_t shown_quality(std::size_t quality, std::size_t option_count);

// The sign-in picker's button label and the setting's value for a browser.
std::string use_browser_label(BrowserKind kind);
std::string cookie_browser_value(BrowserKind kind);

}  // namespace qvn
