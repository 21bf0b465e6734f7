/*
 * Tests the PNG writer. write_png_chunk appends one chunk (big-endian length, type, data, CRC) to
 * an existing buffer. encode_png builds a three-chunk file from RGBA pixels, and encode_logo_png
 * wraps a rendered logo. Results are read back with the test support decoder, which also lists the
 * chunks in file order.
 */
#include "logo/png.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "logo/logo.hpp"
#include "support/png_reader.hpp"

namespace qvn {
namespace {

std::vector<std::string> chunk_types(const test::DecodedPng& png) {
    std::vector<std::string> types;
    for (const auto& chunk : png.chunks) types.push_back(chunk.type);
    return types;
}

TEST(PngChunk, WritesLengthTypeDataAndCrc) {
    // Starting with one byte already present proves the chunk is appended rather than replacing
    // the buffer.
    std::vector<std::uint8_t> out{0xEE};  // appends after what is already there
    write_png_chunk(out, {'I', 'E', 'N', 'D'}, {});
    // A zero length as four bytes, then the type, no data, and a CRC computed over the type alone.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0xEE, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));

    out.clear();
    const std::vector<std::uint8_t> data{1, 2, 3};
    write_png_chunk(out, {'t', 'E', 'S', 't'}, data);
    // CRC-32 of "tESt" followed by 1, 2, 3 (big-endian), as any PNG reader checks it.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 0, 3, 't', 'E', 'S', 't', 1, 2, 3, 0xEB, 0xCD, 0x6B, 0x46}));
}

TEST(Png, EncodesAnyImageThatDecodesToTheSamePixels) {
    struct Case {
        int width, height;
    };
    for (const auto& [width, height] : {Case{1, 1}, Case{3, 2}, Case{2, 5}, Case{64, 64}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        // i * 37 + 11 wrapped to a byte gives every channel a varied value, so swapped channels or
        // a wrong row stride would show. Widths 1, 2 and 3 cover small row lengths.
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const auto file = encode_png(width, height, rgba);
        const auto png = test::decode_png(file);
        ASSERT_TRUE(png) << width << "x" << height;
        EXPECT_EQ(png->width, static_cast<std::uint32_t>(width));
        EXPECT_EQ(png->height, static_cast<std::uint32_t>(height));
        EXPECT_EQ(png->rgba, rgba);
        // Only the three required chunks, with no ancillary ones.
        EXPECT_EQ(chunk_types(*png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    }
}

TEST(Png, LogoFileHoldsTheRenderedPixelsInOneBestCompressedIdat) {
    for (const int variant : {kLogoLight, kLogoDark}) {
        for (const int size : {16, 48, 512}) {
            const auto file = encode_logo_png(size, variant);
            const auto png = test::decode_png(file);
            ASSERT_TRUE(png) << size;
            EXPECT_EQ(png->rgba, render_logo(size, variant)) << size;
            ASSERT_EQ(chunk_types(*png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << size;
            // After the assert above, chunks[1] is the single IDAT, and its first two bytes are
            // the zlib stream header.
            const auto& idat = png->chunks[1].data;
            EXPECT_EQ(idat[0], 0x78);  // zlib, 32 KiB window
            EXPECT_EQ(idat[1], 0xDA);  // compression level 9
        }
    }
}

}  // namespace
}  // namespace qvn
