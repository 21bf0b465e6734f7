#pragma once
// A minimal PNG writer: signature, IHDR, one IDAT holding the whole zlib stream, IEND.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qvn {

// Appends one chunk: the data length (big-endian), the type, the data and the CRC-32 of the
// type and data (big-endian).
void write_png_chunk(std::vector<std::uint8_t>& out, const std::array<char, 4>& type,
                     std::span<const std::uint8_t> data);

// An 8-bit RGBA image (straight alpha, rows from the top, 4 x width bytes a row) as PNG file
// bytes: no filter, exactly one IDAT chunk. `rgba` must hold width x height x 4 bytes; width and
// height must be at least 1. `zlib_level` runs from 1 (fastest) to 9 (smallest).
std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> rgba, int zlib_level = 9);

// The logo (see render_logo) at size N >= 1 in the given variant as PNG file bytes.
std::vector<std::uint8_t> encode_logo_png(int size, int variant);

}  // namespace qvn
