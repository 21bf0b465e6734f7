#pragma once
// The one-line status of a download shown under its name in the list and in the speed card.

#include <string>

#include "model/download.hpp"

namespace qvn {

// How much is done, how fast and how long is left, or how the download ended. For a completed
// download it also checks that the file is still on disk.
std::string format_download_status_line(const Download& download);

}  // namespace qvn
