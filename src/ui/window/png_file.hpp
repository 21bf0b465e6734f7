#pragma once
// Writing RGBA pixels as a PNG file (screenshots of windows in tests).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/result.hpp"

namespace qvn {

// `rgba`: width x height straight-alpha pixels, rows top to bottom.
Result<void> write_png_file(const std::filesystem::path& path, int width, int height,
                            std::span<const std::uint8_t> rgba);

}  // namespace qvn
