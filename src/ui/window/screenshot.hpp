#pragma once
// Test-only capture of what a window shows: QVN_SCREENSHOT=<file.png> with
// QVN_SCREENSHOT_FRAME=<n> (default 3) saves the n-th frame and then ends the window loop.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/result.hpp"

namespace qvn {

struct ScreenshotRequest {
    std::filesystem::path path;
    int frame = 3;
};

// Reads the two variables; none when QVN_SCREENSHOT is unset or empty.
std::optional<ScreenshotRequest> screenshot_request_from_env();

// The current framebuffer's pixels, rows top to bottom (needs the graphics context).
std::vector<std::uint8_t> read_framebuffer(int width, int height);

// Reads the framebuffer and writes it as PNG.
Result<void> save_framebuffer_png(const std::filesystem::path& path, int width, int height);

}  // namespace qvn
