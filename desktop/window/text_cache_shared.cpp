#include "desktop/window/text_cache.h"

// What the cache does the same whichever rasteriser fills it (SDL_ttf in text_cache.cpp,
// stb_truetype in the browser's web/text_raster.cpp).
namespace desktop {

const TextTexture& TextCache::get(const TextKeyView& key) {
    if (key.text.empty() || key.pixel_size <= 0) return empty_;
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.last_used = frame_;
        return it->second.tex;
    }
    Entry e;
    e.tex = render(key);
    e.last_used = frame_;
    auto [it, inserted] = entries_.emplace(own(key), e);
    return it->second.tex;
}

// The rasteriser leaves the text's pixels in rgba_; this makes them a texture.
TextTexture TextCache::upload(int w, int h) {
    TextTexture out;
    glGenTextures(1, &out.texture);
    glBindTexture(GL_TEXTURE_2D, out.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    out.width = w;
    out.height = h;
    return out;
}

void TextCache::end_frame() {
    ++frame_;
    if (frame_ % kSweepEveryFrames != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.last_used > kEvictAfterFrames) {
            if (it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
