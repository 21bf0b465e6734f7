/*
 * Builds a Windows icon file from the logo. Each size in kIcoSizes is first encoded as a complete
 * PNG. Then come the 6-byte header and one 16-byte directory entry per image, and the PNG bytes
 * are appended in that same order. Each entry's offset is the running total of header, directory
 * and earlier images.
 */
#include "logo/ico.hpp"

#include <cstddef>

#include "logo/png.hpp"

namespace qvn {
namespace {

// ICO fields are little-endian: low byte first.
void put_u16_le(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32_le(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16_le(out, static_cast<std::uint16_t>(value));
    put_u16_le(out, static_cast<std::uint16_t>(value >> 16));
}

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 16;

}  // namespace

std::vector<std::uint8_t> write_logo_ico(int variant) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const int size : kIcoSizes) {
        images.push_back(encode_logo_png(size, variant));
    }

    std::vector<std::uint8_t> out;
    put_u16_le(out, 0);  // reserved
    put_u16_le(out, 1);  // icon
    put_u16_le(out, static_cast<std::uint16_t>(images.size()));

    // With seven images the first PNG starts at 6 + 16 × 7 = 118 bytes.
    std::size_t offset = kHeaderBytes + kEntryBytes * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Sizes below 256 fit in the byte as they are; 256 & 0xFF is 0, which ICO reads as 256.
        const auto dimension = static_cast<std::uint8_t>(kIcoSizes[i] & 0xFF);  // 256 is written as 0
        out.push_back(dimension);
        out.push_back(dimension);
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        put_u16_le(out, 1);   // colour planes
        put_u16_le(out, 32);  // bits per pixel
        put_u32_le(out, static_cast<std::uint32_t>(images[i].size()));
        // Entry i points at 118 plus the lengths of images 0 to i−1, which is why the offset grows
        // after each entry.
        put_u32_le(out, static_cast<std::uint32_t>(offset));
        offset += images[i].size();
    }
    // The images follow in directory order, matching the offsets written above.
    for (const auto& image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

}  // namespace qvn
