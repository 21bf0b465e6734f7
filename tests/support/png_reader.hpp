/*
 * Decodes PNG files in memory for tests in two passes. The chunk walk checks each length and CRC
 * and requires IHDR first and IEND last. For 8-bit RGBA without interlacing, the pixel pass then
 * joins all IDAT data, inflates it in one zlib call and undoes each row's filter. Any mismatch
 * returns nothing rather than partial data.
 */
#pragma once
// A small PNG reader for tests: checks the signature, every chunk's CRC and the zlib stream,
// and returns the chunk sequence and, for 8-bit RGBA images without interlacing, the pixels.
// Header-only; the test executable must link zlib.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qvn::test {

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

struct DecodedPng {
    std::vector<PngChunk> chunks;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // straight RGBA, rows from the top
};

// Big-endian, the order PNG uses for its integers.
inline std::uint32_t read_u32_be(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

namespace detail {

// The Paeth predictor picks whichever of left (a), up (b) and upper-left (c) is closest to a + b -
// c, preferring a, then b; for a=10, b=20, c=15, p=15 gives distances 5, 5 and 0, so c.
inline std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

inline std::optional<std::vector<std::uint8_t>> inflate_all(const std::vector<std::uint8_t>& packed,
                                                             std::size_t expected) {
    // If inflating fills the spare byte, length exceeds expected and the image is refused.
    std::vector<std::uint8_t> raw(expected + 1);  // one spare byte shows trailing data
    uLongf length = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &length, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        length != expected) {
        return std::nullopt;
    }
    raw.resize(length);
    return raw;
}

}  // namespace detail

// Returns nothing when the file is not a well-formed 8-bit RGBA PNG.
inline std::optional<DecodedPng> decode_png(std::span<const std::uint8_t> file) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return std::nullopt;
    DecodedPng png;
    std::size_t at = 8;
    // Each chunk is a length (4 bytes), a type (4), its data and a CRC (4), hence the 12 bytes
    // around the data.
    while (at + 12 <= file.size()) {
        const std::uint32_t length = read_u32_be(&file[at]);
        // Refuses a chunk whose declared data runs past the end of the file.
        if (at + 12 + length > file.size()) return std::nullopt;
        const std::uint8_t* type = &file[at + 4];
        // The CRC covers the type and the data but not the length field.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, 4 + length);
        if (crc != read_u32_be(type + 4 + length)) return std::nullopt;
        png.chunks.push_back({std::string(type, type + 4), std::vector<std::uint8_t>(type + 4, type + 4 + length)});
        at += 12 + length;
        // Stops at IEND; the check below then refuses any bytes after it.
        if (png.chunks.back().type == "IEND") break;
    }
    if (at != file.size() || png.chunks.empty() || png.chunks.front().type != "IHDR" ||
        png.chunks.back().type != "IEND")
        return std::nullopt;
    const auto& header = png.chunks.front().data;
    // Requires a 13-byte IHDR with bit depth 8, colour type 6 (RGBA), and compression, filter and
    // interlace methods all 0.
    if (header.size() != 13 || header[8] != 8 || header[9] != 6 || header[10] != 0 || header[11] != 0 ||
        header[12] != 0)
        return std::nullopt;
    png.width = read_u32_be(&header[0]);
    png.height = read_u32_be(&header[4]);

    std::vector<std::uint8_t> packed;
    for (const auto& chunk : png.chunks) {
        if (chunk.type == "IDAT") packed.insert(packed.end(), chunk.data.begin(), chunk.data.end());
    }
    const std::size_t stride = std::size_t{png.width} * 4;
    // Each row is one filter-type byte followed by width × 4 bytes, so a 2×3 image inflates to (8
    // + 1) × 3 = 27 bytes.
    const auto raw = detail::inflate_all(packed, (stride + 1) * png.height);
    if (!raw) return std::nullopt;

    png.rgba.assign(stride * png.height, 0);
    for (std::size_t row = 0; row < png.height; ++row) {
        const std::uint8_t filter = (*raw)[row * (stride + 1)];
        const std::uint8_t* in = &(*raw)[row * (stride + 1) + 1];
        std::uint8_t* out = &png.rgba[row * stride];
        // Rows are decoded top to bottom into the output, so the row above is already unfiltered,
        // as the predictors need.
        const std::uint8_t* up = row > 0 ? out - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // a, b and c are the same channel one pixel left, above and above-left; positions
            // before the first pixel or above the first row count as 0.
            const int a = i >= 4 ? out[i - 4] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= 4) ? up[i - 4] : 0;
            int predictor = 0;
            switch (filter) {
                case 0: predictor = 0; break;
                case 1: predictor = a; break;
                case 2: predictor = b; break;
                case 3: predictor = (a + b) / 2; break;
                case 4: predictor = detail::paeth(a, b, c); break;
                // Any filter type other than 0 to 4 refuses the image.
                default: return std::nullopt;
            }
            // Wraps modulo 256, as PNG filtering requires.
            out[i] = static_cast<std::uint8_t>(in[i] + predictor);
        }
    }
    return png;
}

}  // namespace qvn::test
