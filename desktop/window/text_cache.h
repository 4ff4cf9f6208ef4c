#pragma once
// Rendered texts as GL textures, found by TextKey. A text is rendered once (with SDL_ttf on the
// desktop, stb_truetype in the browser: web/text_raster.cpp) and reused while it stays unchanged; entries not drawn for a while are released, so a ticking
// counter does not pile up textures. Needs a current GL context; owns its fonts and textures.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "desktop/window/gl.h"
#include "desktop/window/text_key.h"

namespace desktop {

struct TextTexture {
    GLuint texture = 0;
    int width = 0;   // pixels
    int height = 0;
};

class TextCache {
public:
    explicit TextCache(std::string font_path);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of this text, rendering it on first use. An empty text or a missing font
    // gives a texture of 0 (draw nothing). Transient: valid until the next end_frame().
    const TextTexture& get(const TextKeyView& key);
    // The pixel height of one line at this size (0 without a font).
    int line_height(int pixel_size, bool bold);
    // Releases the textures not used for a number of frames.
    void end_frame();

    size_t size() const { return entries_.size(); }
    uint64_t renders() const { return renders_; }

private:
    // A label unseen for this many frames (about five seconds) gives its texture back.
    static constexpr uint64_t kEvictAfterFrames = 300;
    static constexpr uint64_t kSweepEveryFrames = 60;
    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 400;

    struct Entry {
        TextTexture tex;
        uint64_t last_used = 0;
    };
    std::string font_path_;
    bool font_missing_logged_ = false;
    struct Font;  // the rasteriser's font at one size, defined beside it
    std::map<std::pair<int, bool>, Font*> fonts_;
    std::unordered_map<TextKey, Entry, TextKeyHash, TextKeyEqual> entries_;
    std::vector<uint8_t> rgba_;  // conversion buffer, reused
    uint64_t frame_ = 0;
    uint64_t renders_ = 0;
    TextTexture empty_;

    Font* font(int pixel_size, bool bold);
    TextTexture render(const TextKeyView& key);  // the rasteriser's: fills rgba_, then upload()
    TextTexture upload(int w, int h);
};

}  // namespace desktop
