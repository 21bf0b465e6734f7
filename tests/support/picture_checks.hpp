#pragma once
// What a screenshot shows, measured: the commonest colour of a rectangle and how much of it it
// covers, and how many pixels two pictures of one size differ in. Header-only; the executable
// must link zlib (see png_reader.hpp).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

#include "support/png_reader.hpp"

namespace qvn::test {

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y) as 0xRRGGBB.
    std::uint32_t colour_at(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* p = &rgba[(std::size_t{y} * width + x) * 4];
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
};

// A rectangle in pixels; the parts outside a picture are left out of every measure.
struct PixelRect {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

inline std::optional<Picture> load_picture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto png = decode_png(bytes);
    if (!png || png->rgba.empty()) return std::nullopt;
    return Picture{png->width, png->height, std::move(png->rgba)};
}

inline PixelRect whole(const Picture& picture) { return {0, 0, picture.width, picture.height}; }

inline PixelRect clipped(const Picture& picture, PixelRect rect) {
    const std::uint32_t x = std::min(rect.x, picture.width);
    const std::uint32_t y = std::min(rect.y, picture.height);
    return {x, y, std::min(rect.width, picture.width - x), std::min(rect.height, picture.height - y)};
}

struct ColourShare {
    std::uint32_t colour = 0;     // 0xRRGGBB
    std::size_t pixels = 0;       // how many pixels have it
    std::size_t of = 0;           // pixels in the rectangle
    std::size_t colours = 0;      // distinct colours in the rectangle
    double share() const { return of == 0 ? 0.0 : static_cast<double>(pixels) / static_cast<double>(of); }
};

inline ColourShare commonest_colour(const Picture& picture, PixelRect rect) {
    rect = clipped(picture, rect);
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (std::uint32_t x = rect.x; x < rect.x + rect.width; ++x) ++counts[picture.colour_at(x, y)];
    }
    ColourShare best;
    best.of = std::size_t{rect.width} * rect.height;
    best.colours = counts.size();
    for (const auto& [colour, count] : counts) {
        if (count > best.pixels) best = ColourShare{colour, count, best.of, best.colours};
    }
    return best;
}

// Pixels of `rect` whose colour differs between the two; every pixel when the sizes differ.
inline std::size_t differing_pixels(const Picture& a, const Picture& b, PixelRect rect) {
    rect = clipped(a, rect);
    if (a.width != b.width || a.height != b.height) return std::size_t{rect.width} * rect.height;
    std::size_t count = 0;
    for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (std::uint32_t x = rect.x; x < rect.x + rect.width; ++x) count += a.colour_at(x, y) != b.colour_at(x, y);
    }
    return count;
}

// Relative luminance-like brightness of 0xRRGGBB, 0 (black) to 255 (white).
inline int brightness(std::uint32_t colour) {
    const int r = static_cast<int>((colour >> 16) & 0xff);
    const int g = static_cast<int>((colour >> 8) & 0xff);
    const int b = static_cast<int>(colour & 0xff);
    return (r * 299 + g * 587 + b * 114) / 1000;
}

}  // namespace qvn::test
