#pragma once
// The logo as an on-screen texture (side panel title, quit confirmation, setup window), one per
// theme and pixel size, kept as long as the GUI context that owns the cache.

#include <map>
#include <utility>

#include "logo/texture_upload.hpp"

namespace qvn {

// Pixel size of the app icon drawn `width_points` wide: rounded up, at least 16, at most 512.
// Wider rectangles show the 512-pixel texture scaled up.
int app_icon_pixel_size(float width_points, float pixels_per_point);

// "app-icon-dark" or "app-icon-light".
const char* app_icon_texture_name(bool dark);

class AppIconCache {
public:
    // The texture of the logo for the theme at `pixel_size`, rendered, premultiplied and uploaded
    // on the first request only.
    TextureHandle texture(bool dark, int pixel_size, const TextureUpload& upload);

private:
    std::map<std::pair<bool, int>, TextureHandle> textures_;
};

}  // namespace qvn
