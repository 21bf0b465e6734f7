/*
 * Owns OpenGL textures and uploads pixel data into them. Texture deletes the GL name it holds when
 * it is destroyed or move-assigned. upload_pixels creates and fills a texture and restores the
 * previously bound 2D texture afterwards. TextureStore converts premultiplied RGBA to straight
 * alpha for the toolkit's blending, keeps each Texture in textures_, and returns its GL name as
 * the handle. Without graphics it hands out counting fake handles instead. The GL calls need a
 * current context.
 */
#include "ui/painting/texture.hpp"

#include <algorithm>
#include <utility>

#include <GL/gl.h>

namespace qvn {

Texture::~Texture() { release(); }

// The moved-from texture is left with name 0, so its destructor deletes nothing.
Texture::Texture(Texture&& other) noexcept
    : name_(std::exchange(other.name_, 0)), width_(other.width_), height_(other.height_) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // The texture held so far is deleted before this one takes over the other's.
        release();
        name_ = std::exchange(other.name_, 0);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

void Texture::release() {
    if (name_ != 0) {
        // glDeleteTextures takes a pointer to GLuint names.
        const GLuint name = name_;
        glDeleteTextures(1, &name);
        name_ = 0;
    }
}

namespace {

// One byte per pixel reads as (1, 1, 1, byte).
constexpr GLint kAlphaOnlySwizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};

Texture upload_pixels(int width, int height, GLint internal_format, GLenum format, const std::uint8_t* pixels,
                      const GLint* swizzle) {
    // A zero or negative size, or null pixels, gives a default Texture without touching GL.
    if (width <= 0 || height <= 0 || pixels == nullptr) return {};
    GLint previous = 0;
    // The previous binding is saved here and restored at the end, so the caller's bound texture is
    // unchanged.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The swizzle turns a single red channel into white with that alpha, so alpha-only textures
    // tint like white.
    if (swizzle != nullptr) glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Rows are read tightly packed. With the default 4-byte alignment, rows whose byte width is
    // not a multiple of 4 would be misread, such as single-channel images of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return Texture(name, width, height);
}

}  // namespace

Texture upload_texture(int width, int height, const std::uint8_t* rgba) {
    return upload_pixels(width, height, GL_RGBA8, GL_RGBA, rgba, nullptr);
}

Texture upload_alpha_texture(int width, int height, const std::uint8_t* alpha) {
    return upload_pixels(width, height, GL_R8, GL_RED, alpha, kAlphaOnlySwizzle);
}

std::vector<std::uint8_t> unpremultiply_pixels(std::span<const std::uint8_t> premultiplied_rgba) {
    std::vector<std::uint8_t> out(premultiplied_rgba.begin(), premultiplied_rgba.end());
    // Trailing bytes that do not make a whole pixel are copied unchanged.
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned alpha = out[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            // The straight value is premultiplied × 255 / alpha, rounded and capped at 255. For
            // example, 64 at alpha 128 gives (16320 + 64) / 128 = 128. Zero alpha gives 0.
            out[i + c] = alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (out[i + c] * 255u + alpha / 2) / alpha));
        }
    }
    return out;
}

TextureHandle TextureStore::upload_premultiplied(const std::string&, int width, int height,
                                                 const std::uint8_t* premultiplied_rgba) {
    if (width <= 0 || height <= 0 || premultiplied_rgba == nullptr) return 0;
    // Without graphics, no pixels are read and each call returns the next counter value. The name
    // argument is never used.
    if (without_graphics_) return next_fake_handle_++;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const std::vector<std::uint8_t> straight = unpremultiply_pixels({premultiplied_rgba, bytes});
    // textures_ takes ownership of the Texture, and its GL name becomes the returned handle.
    Texture& texture = textures_.emplace_back(upload_texture(width, height, straight.data()));
    return reinterpret_cast<TextureHandle>(texture.id());
}

TextureUpload TextureStore::upload_function() {
    // The lambda captures this, so the store must outlive every call of the returned function.
    return [this](const std::string& name, int width, int height, const std::uint8_t* rgba) {
        return upload_premultiplied(name, width, height, rgba);
    };
}

}  // namespace qvn
