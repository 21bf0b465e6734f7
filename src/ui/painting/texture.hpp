#pragma once
// Textures the program renders itself, uploaded from straight-alpha RGBA8 pixels. Needs the
// window's graphics context to be current; released when the handle goes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "logo/texture_upload.hpp"

namespace qvn {

class Texture {
public:
    Texture() = default;
    Texture(unsigned int name, int width, int height) : name_(name), width_(width), height_(height) {}
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    bool valid() const { return name_ != 0; }
    // The toolkit's texture id (ImTextureID) for image calls.
    void* id() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name_)); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();

    unsigned int name_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// `rgba` holds width x height pixels, rows top to bottom, alpha not premultiplied.
Texture upload_texture(int width, int height, const std::uint8_t* rgba);

// `alpha` holds width x height coverage bytes. The texture reads as white with that alpha, as the
// toolkit's RGBA font texture does, in a quarter of the memory.
Texture upload_alpha_texture(int width, int height, const std::uint8_t* alpha);

// Straight-alpha pixels from premultiplied ones (the draw lists blend straight alpha).
std::vector<std::uint8_t> unpremultiply_pixels(std::span<const std::uint8_t> premultiplied_rgba);

// The textures of one GUI context, released together with it. Its `upload` serves the icon
// caches, which keep only the returned handle.
class TextureStore {
public:
    TextureHandle upload_premultiplied(const std::string& name, int width, int height,
                                       const std::uint8_t* premultiplied_rgba);
    TextureUpload upload_function();
    void clear() { textures_.clear(); }
    // For a context without a graphics context (the headless harness): uploads only hand out
    // distinct handles.
    void set_without_graphics(bool without) { without_graphics_ = without; }

private:
    std::vector<Texture> textures_;
    bool without_graphics_ = false;
    TextureHandle next_fake_handle_ = 1;
};

}  // namespace qvn
