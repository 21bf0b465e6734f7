#pragma once
// A download killed between moving its part file into place and saving that it was complete.
// Before the move its record is saved with every byte in and its final name, so at the next start
// a record in that state whose part file is gone and whose final file has the planned length is
// the finished download, not one to fetch again beside its own file.

#include <vector>

#include "model/download.hpp"

namespace qvn {

// Marks such records Completed, finished when their file was last written. Returns how many.
std::size_t recognise_downloads_finished_before_a_crash(std::vector<Download>& downloads);

}  // namespace qvn
