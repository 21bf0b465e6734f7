#pragma once
// Textures the program renders itself, uploaded from straight-alpha RGBA8 pixels. Needs the
// window's graphics context to be current; released when the handle goes.

#include <cstdint>

namespace qvn {

class TextureHandle {
public:
    TextureHandle() = default;
    TextureHandle(unsigned int name, int width, int height) : name_(name), width_(width), height_(height) {}
    ~TextureHandle();
    TextureHandle(TextureHandle&& other) noexcept;
    TextureHandle& operator=(TextureHandle&& other) noexcept;
    TextureHandle(const TextureHandle&) = delete;
    TextureHandle& operator=(const TextureHandle&) = delete;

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
TextureHandle upload_texture(int width, int height, const std::uint8_t* rgba);

}  // namespace qvn
