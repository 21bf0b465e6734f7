#include "ui/png_file.hpp"

#include "stb_image_write.h"

namespace qvn {

Result<void> write_png_file(const std::filesystem::path& path, int width, int height,
                            std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return fail("Bad image size");
    }
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        return fail("Cannot write " + path.string());
    }
    return {};
}

}  // namespace qvn
