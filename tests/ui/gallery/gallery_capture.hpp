#pragma once
// One screenshot of whatever a gallery draws: a window of the given size, zoom and theme that runs
// a few frames so the layout settles, then saves its pixels.

#include <filesystem>
#include <functional>

namespace qvn {

// The folder named by the first argument (or the current one), created when missing.
std::filesystem::path screenshot_folder(int argc, char** argv);

// `draw` runs once a frame with the frame's number (from 0). False when no window could be made or
// no file was written.
bool capture_screenshot(const std::filesystem::path& file, int width, int height, int zoom, bool dark,
                        const std::function<void(int frame)>& draw);

}  // namespace qvn
