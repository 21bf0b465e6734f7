/*
 * Owns one GL texture name per handle. upload_texture creates and fills a texture and wraps its
 * name. A move passes ownership on and leaves the source at name 0. release deletes the name when
 * the handle is destroyed or overwritten, and name 0 means empty, so an empty handle deletes
 * nothing.
 */
#include "ui/texture.hpp"

#include <utility>

#include <GL/gl.h>

namespace qvn {

TextureHandle::~TextureHandle() { release(); }

TextureHandle::TextureHandle(TextureHandle&& other) noexcept
    : name_(std::exchange(other.name_, 0)), width_(other.width_), height_(other.height_) {}

TextureHandle& TextureHandle::operator=(TextureHandle&& other) noexcept {
    if (this != &other) {
        // The self-move check above keeps this from deleting the texture that is about to be kept.
        release();
        name_ = std::exchange(other.name_, 0);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

void TextureHandle::release() {
    if (name_ != 0) {
        const GLuint name = name_;
        glDeleteTextures(1, &name);
        name_ = 0;
    }
}

TextureHandle upload_texture(int width, int height, const std::uint8_t* rgba) {
    // A size of zero or less, or no pixels, gives an empty handle without touching GL.
    if (width <= 0 || height <= 0 || rgba == nullptr) return {};
    GLint previous = 0;
    // The current 2D binding is saved here and restored before returning, so the caller's bound
    // texture is unchanged.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return TextureHandle(name, width, height);
}

}  // namespace qvn
