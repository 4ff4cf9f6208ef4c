/*
 * Reads PNG files from one folder into repeating, mipmapped GL textures and keeps them until the
 * cache is destroyed. get() answers from loaded_ where it can; otherwise it reads, uploads and
 * records the id. The plain white texture is separate: it is not recorded here, and its caller
 * owns it.
 */
#include "desktop/window/texture_cache.h"

#include <cstdint>

#include <fmt/format.h>

#include "desktop/window/png_image.h"
#include "engine/core/log.h"

namespace desktop {

// The filter has to be set: GL's default minifying filter expects mipmaps, and without them the
// texture would be incomplete.
GLuint make_white_texture() {
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

TextureCache::~TextureCache() {
    for (auto& [key, id] : loaded_)
        if (id) glDeleteTextures(1, &id);
}

GLuint TextureCache::get(const std::string& name, bool srgb) {
    if (name.empty()) return 0;
    // One file can be wanted both ways, so "road" is kept as "road#c" and "road#d", two textures.
    const std::string key = name + (srgb ? "#c" : "#d");
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
    GLuint id = 0;
    const std::string path = dir_ + "/" + name + ".png";
    PngPixels png;
    std::string error;
    if (!read_png(path, png, error)) {
        engine::log_line(fmt::format("renderer: texture {} cannot be read ({}); drawn without it", path, error));
    } else {
        const int w = png.width, h = png.height;
        const uint8_t* pixels = png.rgba.get();
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // With the sRGB format GL converts colours to linear when sampling; data such as normals
        // must arrive unchanged.
        glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        // Bilinear within the nearest mip level: half the texel reads of trilinear, which a
        // software rasteriser feels, for a difference hard to see on these textures.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // A failed read stores 0 too, so the file is neither opened nor logged again.
    loaded_[key] = id;
    return id;
}

}  // namespace desktop
