/*
 * Picks a texture pixel size for the logo from its on-screen width. Keeps one uploaded texture per
 * theme and size, so rendering and upload happen once per pair.
 */
#include "logo/app_icon.hpp"

#include <algorithm>
#include <cmath>

#include "logo/logo.hpp"

namespace qvn {

int app_icon_pixel_size(float width_points, float pixels_per_point) {
    // Example: 20 points at 1.5 pixels per point gives 30 pixels. 10.4 points at 1.0 gives 11,
    // which is raised to 16.
    const float pixels = std::ceil(width_points * pixels_per_point);
    if (!(pixels > 16.0f)) {  // also an empty or not-a-number width
        return 16;
    }
    // Example: 600 pixels is capped at 512.
    return static_cast<int>(std::min(pixels, 512.0f));
}

const char* app_icon_texture_name(bool dark) { return dark ? "app-icon-dark" : "app-icon-light"; }

TextureHandle AppIconCache::texture(bool dark, int pixel_size, const TextureUpload& upload) {
    // The key pairs theme and size, so a new scale adds an entry beside the old one; no entry is
    // ever dropped.
    const auto key = std::pair{dark, pixel_size};
    if (const auto found = textures_.find(key); found != textures_.end()) {
        return found->second;
    }
    auto pixels = render_logo(pixel_size, dark ? kLogoDark : kLogoLight);
    premultiply_rgba(pixels);
    const TextureHandle handle = upload(app_icon_texture_name(dark), pixel_size, pixel_size, pixels.data());
    textures_.emplace(key, handle);
    return handle;
}

}  // namespace qvn
