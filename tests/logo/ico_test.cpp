/*
 * Checks the ICO container built by write_logo_ico. It must have a 6-byte header (reserved 0, type
 * 1, count 7) and then seven 16-byte directory entries. The PNG images follow, stored one after
 * another. Each stored image must equal encode_logo_png at its size, so the container adds nothing
 * beyond the directory.
 */
#include "logo/ico.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "logo/png.hpp"
#include "support/png_reader.hpp"

namespace qvn {
namespace {

// ICO header and directory fields are little-endian.
std::uint32_t read_u16_le(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

std::uint32_t read_u32_le(const std::vector<std::uint8_t>& b, std::size_t at) {
    return read_u16_le(b, at) | (read_u16_le(b, at + 2) << 16);
}

TEST(Ico, DirectoryListsSevenPngImagesBackToBack) {
    for (const int variant : {0, 1}) {
        const auto ico = write_logo_ico(variant);
        // 118 is the 6-byte header plus 7 × 16-byte entries, which is where the first image must
        // begin.
        ASSERT_GE(ico.size(), 118u);
        EXPECT_EQ(read_u16_le(ico, 0), 0u);
        EXPECT_EQ(read_u16_le(ico, 2), 1u);
        EXPECT_EQ(read_u16_le(ico, 4), 7u);

        const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
        // 256 does not fit in a byte, so the largest entry lists its width and height as 0.
        const std::uint8_t listed_widths[] = {16, 24, 32, 48, 64, 128, 0};
        std::uint32_t expected_offset = 118;
        for (std::size_t i = 0; i < 7; ++i) {
            const std::size_t entry = 6 + 16 * i;
            EXPECT_EQ(ico[entry], listed_widths[i]) << i;
            EXPECT_EQ(ico[entry + 1], listed_widths[i]) << i;
            // Colour count and reserved byte are 0, followed by 1 plane and 32 bits per pixel.
            EXPECT_EQ(ico[entry + 2], 0) << i;
            EXPECT_EQ(ico[entry + 3], 0) << i;
            EXPECT_EQ(read_u16_le(ico, entry + 4), 1u) << i;
            EXPECT_EQ(read_u16_le(ico, entry + 6), 32u) << i;
            const std::uint32_t length = read_u32_le(ico, entry + 8);
            const std::uint32_t offset = read_u32_le(ico, entry + 12);
            EXPECT_EQ(offset, expected_offset) << i;
            ASSERT_LE(std::size_t{offset} + length, ico.size()) << i;

            const std::vector<std::uint8_t> image(ico.begin() + offset, ico.begin() + offset + length);
            EXPECT_EQ(image, encode_logo_png(sizes[i], variant)) << i;
            const auto png = test::decode_png(image);
            ASSERT_TRUE(png) << i;
            EXPECT_EQ(png->width, static_cast<std::uint32_t>(sizes[i]));
            // Each image must start exactly where the previous one ended; the check after the loop
            // then proves the last image ends the file.
            expected_offset = offset + length;
        }
        EXPECT_EQ(expected_offset, ico.size());
    }
}

}  // namespace
}  // namespace qvn
