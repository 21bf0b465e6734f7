/*
 * Writes RGBA pixels to a PNG file: after a size check, encode_png builds the whole file in memory
 * and one write truncates any existing file.
 */
#include "ui/png_file.hpp"

#include <fstream>

#include "logo/png.hpp"

namespace qvn {

Result<void> write_png_file(const std::filesystem::path& path, int width, int height,
                            std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return fail("Bad image size");
    }
    const std::vector<std::uint8_t> png = encode_png(width, height, rgba);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // Checked after close, so a failed open, write or flush gives this one error.
    if (!out) return fail("Cannot write " + path.string());
    return {};
}

}  // namespace qvn
