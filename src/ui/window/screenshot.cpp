/*
 * Turns environment variables into a screenshot request, and captures the current OpenGL
 * framebuffer as opaque RGBA with rows top to bottom, for write_png_file.
 */
#include "ui/window/screenshot.hpp"

#include <GL/gl.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ui/window/png_file.hpp"

namespace qvn {

std::optional<ScreenshotRequest> screenshot_request_from_env() {
    const char* path = std::getenv("QVN_SCREENSHOT");
    if (path == nullptr || *path == '\0') return std::nullopt;
    // Frame 3 stays unless QVN_SCREENSHOT_FRAME parses wholly as a positive integer: "5" gives 5,
    // while "5x", "0", "-2" or an empty value keep 3.
    ScreenshotRequest request{path, 3};
    if (const char* frame = std::getenv("QVN_SCREENSHOT_FRAME"); frame != nullptr) {
        const std::string_view text(frame);
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && value > 0) request.frame = value;
    }
    return request;
}

std::vector<std::uint8_t> read_framebuffer(int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    // Pack alignment 1 makes glReadPixels write rows of exactly width*4 bytes, matching the
    // buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The framebuffer's rows run bottom to top.
    std::vector<std::uint8_t> swap(row);
    // Swaps row y with row height-1-y for the upper half: height 5 swaps rows 0 and 4, then 1 and
    // 3, and leaves row 2 in place.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    // The window is opaque; the alpha left in the framebuffer is an artefact of blending.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

Result<void> save_framebuffer_png(const std::filesystem::path& path, int width, int height) {
    // write_png_file rejects a width or height of zero or less.
    const std::vector<std::uint8_t> pixels = read_framebuffer(width, height);
    return write_png_file(path, width, height, pixels);
}

}  // namespace qvn
