#pragma once
// How the program's own bitmaps become GPU textures: the window host supplies the upload, the
// icon caches call it once per distinct bitmap and keep the handle it returns.

#include <cstdint>
#include <functional>
#include <string>

namespace qvn {

// Whatever the GUI uses to name a texture (a GL texture name or a pointer), widened.
using TextureHandle = std::uintptr_t;

// Uploads width x height premultiplied RGBA pixels (rows from the top) as a texture with linear
// filtering and clamped edges, under the given debug name, and returns its handle.
using TextureUpload = std::function<TextureHandle(const std::string& name, int width, int height,
                                                  const std::uint8_t* premultiplied_rgba)>;

}  // namespace qvn
