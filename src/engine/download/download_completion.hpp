#pragma once
// What a finished download's record looks like.

#include "model/download.hpp"

namespace qvn {

// Completed at `finished`: no plan left, every byte counted, nothing in flight.
void mark_completed(Download& record, DateTime finished);

}  // namespace qvn
