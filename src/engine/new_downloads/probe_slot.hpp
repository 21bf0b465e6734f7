#pragma once
// Where a video page probe leaves its progress and result for the window, which copies the value
// once a frame.

#include "engine/locked_slot.hpp"
#include "model/video_info.hpp"

namespace qvn {

using ProbeSlot = LockedSlot<VideoInfo>;

}  // namespace qvn
