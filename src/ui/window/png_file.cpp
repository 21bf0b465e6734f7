#include "ui/window/png_file.hpp"

#include "logo/png.hpp"
#include "platform/files/whole_file.hpp"

namespace qvn {

Result<void> write_png_file(const std::filesystem::path& path, int width, int height,
                            std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return fail("Bad image size");
    }
    // Pictures of the window are looked at and thrown away: written fast rather than small.
    constexpr int kFastest = 1;
    const std::vector<std::uint8_t> png = encode_png(width, height, rgba, kFastest);
    if (!write_whole_file(path, png)) return fail("Cannot write " + path.string());
    return {};
}

}  // namespace qvn
