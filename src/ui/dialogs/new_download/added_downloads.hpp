#pragma once
// The downloads that the New Download window's decision adds: one per accepted link.

#include <vector>

#include "engine/new_downloads/add_requests.hpp"
#include "ui/dialogs/new_download/new_download_dialog.hpp"

namespace qvn {

// A picked quality makes a video or audio download; a video page without one (in a batch) the
// best-quality video; any other link a plain download. Names given by the user are made safe first.
std::vector<DownloadSpec> downloads_to_add(const NewDownloadDialog& dialog, const NewDownloadOutcome& outcome);

}  // namespace qvn
