#pragma once
// Where a running probe of a video page leaves its result for the window that polls it.

#include "engine/result_slot.hpp"
#include "model/video_info.hpp"

namespace qvn {

using ProbeSlot = ResultSlot<VideoInfo>;

}  // namespace qvn
