#pragma once
// Textures of the 3D pass by name (assets/textures/NAME.png), uploaded once with mipmaps as
// sRGB colour or, for normal maps, as linear data. A missing or unreadable file logs one line
// and reads as 0 from then on (the caller draws without it). Needs a current GL context.
#include <string>
#include <unordered_map>

#include "desktop/window/gl.h"

namespace desktop {

// A 1x1 opaque white texture: what an untextured draw samples, so one shader serves both.
GLuint make_white_texture();

class TextureCache {
public:
    explicit TextureCache(std::string dir) : dir_(std::move(dir)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    GLuint colour(const std::string& name) { return get(name, true); }
    GLuint data(const std::string& name) { return get(name, false); }

private:
    std::string dir_;
    std::unordered_map<std::string, GLuint> loaded_;  // key: name plus its kind

    GLuint get(const std::string& name, bool srgb);
};

}  // namespace desktop
