/*
 * Encodes RGBA pixels as PNG. Each row is prefixed with filter byte 0, and the whole image is
 * deflated in one zlib call. The result is wrapped as the signature, then IHDR, one IDAT and IEND
 * chunks, each closed by a CRC-32 from zlib. encode_logo_png joins this writer to the logo
 * rasterizer.
 */
#include "logo/png.hpp"

#include <zlib.h>

#include <cstddef>
#include <stdexcept>

#include "logo/logo.hpp"

namespace qvn {
namespace {

// The fixed eight-byte signature that every PNG file begins with.
constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG integers are big-endian, unlike the little-endian fields of the ICO writer.
void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

std::vector<std::uint8_t> zlib_compress(const std::vector<std::uint8_t>& raw, int level) {
    // compressBound gives the worst-case output size. compress2 then lowers length to the actual
    // size, and the resize below trims the buffer to it.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(length);
    // The only failures are out of memory or a too small buffer; compressBound rules out the
    // second, and the first is what std::bad_alloc reports elsewhere.
    if (compress2(packed.data(), &length, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) {
        throw std::bad_alloc();
    }
    packed.resize(length);
    return packed;
}

}  // namespace

void write_png_chunk(std::vector<std::uint8_t>& out, const std::array<char, 4>& type,
                     std::span<const std::uint8_t> data) {
    put_u32_be(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so its start is remembered here.
    const std::size_t type_at = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // crc32(0, Z_NULL, 0) yields the starting CRC value, and crc32_z takes a size_t length.
    const uLong crc = crc32_z(crc32(0L, Z_NULL, 0), out.data() + type_at, out.size() - type_at);
    put_u32_be(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> rgba, int zlib_level) {
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::size_t stride = w * 4;

    std::vector<std::uint8_t> raw;
    // Each row takes stride + 1 bytes. For example, 16 pixels wide gives 65 bytes a row, or 1040
    // bytes for 16 rows.
    raw.reserve(h * (stride + 1));
    for (std::size_t row = 0; row < h; ++row) {
        raw.push_back(0);  // filter type None
        const auto line = rgba.subspan(row * stride, stride);
        raw.insert(raw.end(), line.begin(), line.end());
    }
    const std::vector<std::uint8_t> packed = zlib_compress(raw, zlib_level);

    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> header;
    put_u32_be(header, static_cast<std::uint32_t>(width));
    put_u32_be(header, static_cast<std::uint32_t>(height));
    // IHDR data is 13 bytes: width, height, then five one-byte fields.
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit, RGBA, deflate, no filter, no interlace
    write_png_chunk(out, {'I', 'H', 'D', 'R'}, header);
    write_png_chunk(out, {'I', 'D', 'A', 'T'}, packed);
    // IEND carries no data, so its chunk is 12 bytes: a zero length, the type and the CRC.
    write_png_chunk(out, {'I', 'E', 'N', 'D'}, {});
    return out;
}

std::vector<std::uint8_t> encode_logo_png(int size, int variant) {
    // The logo is always compressed at the default level 9.
    return encode_png(size, size, render_logo(size, variant));
}

}  // namespace qvn
