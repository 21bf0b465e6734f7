#pragma once
// The New Download window's fields below the link: the file name (or the batch count), the
// folder with "Choose…", and in file mode the category box and the connections slider.

#include "model/settings.hpp"
#include "ui/dialogs/new_download/new_download_rules.hpp"
#include "ui/theme.hpp"

namespace qvn {

// "File name" for one link, "{} links will be added." for a batch; file mode only.
void show_file_name_field(const Palette& palette, NewDownloadDialog& dialog, const LinkMode& mode, const std::string& automatic);

// "Save to" and its row; a typed folder stops the folder from following the category.
void show_folder_row(const Palette& palette, NewDownloadDialog& dialog, NewDownloadOutcome& outcome);

// The category box and the connections slider; file mode only.
void show_category_and_connections(const Palette& palette, NewDownloadDialog& dialog, const Settings& settings,
                                   const LinkMode& mode, Category automatic);

// A slider's value as a connection count: whole, saturated to 0..255.
std::uint8_t connections_from_slider(double value);

}  // namespace qvn
