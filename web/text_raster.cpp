// The browser's text rasteriser behind desktop/window/text_cache.h: stb_truetype over the same
// DejaVu font the desktop uses (packed with the assets), with the same layout rules as the
// desktop's SDL_ttf (lines at '\n', words wrapped at the wrap width, a line that fits rendered
// tight, alignment per line).
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "desktop/window/text_cache.h"

namespace desktop {

namespace {

constexpr int kMaxTextureSide = 4096;  // WebGL 2 guarantees at least this

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD and moves one byte.
uint32_t next_code_point(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the number of continuation bytes: 0xxxxxxx none, 110xxxxx one,
    // 1110xxxx two, 11110xxx three. Anything else, such as a stray continuation byte, is -1. The
    // caller must pass i < s.size().
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++i;
        return b;
    }
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload, and each continuation byte adds six bits. For C3 A9,
    // extra is 1: C3 & 1F = 3, then (3 << 6) | 29 = E9, which is é.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c >> 6) != 2) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a start: C3 41 gives U+FFFD, then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// A file that cannot be opened and an empty file both give an empty vector, which font() takes as
// "no font here".
std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// One face at one pixel size. info points into bytes, so bytes must not be resized or replaced
// once stbtt_InitFont has run.
struct TextCache::Font {
    std::vector<unsigned char> bytes;  // stb_truetype reads from it for the font's life
    stbtt_fontinfo info{};
    float scale = 1.0f;
    int ascent = 0;  // pixels
    int line_skip = 0;

    // Pen movement in pixels, unrounded, from cp to the following character; next == 0 means the
    // end of the line, so no kerning. An advance of 1000 units with kerning -50 at scale 0.01
    // gives 9.5.
    float advance(uint32_t cp, uint32_t next) const {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        float a = static_cast<float>(adv);
        if (next) a += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(cp), static_cast<int>(next)));
        return a * scale;
    }
    float width(std::string_view line) const {
        float w = 0.0f;
        for (size_t i = 0; i < line.size();) {
            const uint32_t cp = next_code_point(line, i);
            // The look-ahead decodes with a copy of the index, so the next character is seen for
            // kerning but not consumed.
            size_t j = i;
            const uint32_t next = j < line.size() ? next_code_point(line, j) : 0;
            w += advance(cp, next);
        }
        return w;
    }
};

TextCache::TextCache(std::string font_path) : font_path_(std::move(font_path)) {}

// Deleting the textures needs the GL context to be still current. The fonts are owned through raw
// pointers; a null entry left by a failed open is harmless to delete.
TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
    for (auto& [key, f] : fonts_) delete f;
}

TextCache::Font* TextCache::font(int pixel_size, bool bold) {
    const auto key = std::make_pair(pixel_size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto f = std::make_unique<Font>();
    // The bold face is a font file of its own beside the regular one.
    if (bold && font_path_.size() > 4) f->bytes = read_file(font_path_.substr(0, font_path_.size() - 4) + "-Bold.ttf");
    // With the regular font at /fonts/DejaVuSans.ttf the bold one is looked for at
    // /fonts/DejaVuSans-Bold.ttf; if that gives no bytes, bold text is drawn in the regular face.
    if (f->bytes.empty()) f->bytes = read_file(font_path_);
    Font* out = nullptr;
    if (!f->bytes.empty() && stbtt_InitFont(&f->info, f->bytes.data(), stbtt_GetFontOffsetForIndex(f->bytes.data(), 0))) {
        // SDL_ttf sizes a font by its em height in pixels; stb_truetype's em scale is the same.
        f->scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(pixel_size));
        // descent is negative below the baseline, so subtracting it adds height. Ascent 1890,
        // descent -480, gap 0 at scale 0.01 give an ascent of 18.9, rounded up to 19, and a line
        // skip of 23.7, rounded up to 24.
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
        f->ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * f->scale));
        f->line_skip = static_cast<int>(std::ceil(static_cast<float>(ascent - descent + gap) * f->scale));
        // Ownership passes to fonts_, and the destructor deletes it. On failure the unique_ptr
        // frees the Font and out stays null.
        out = f.release();
    } else if (!font_missing_logged_) {
        std::fprintf(stderr, "hauler: cannot open font %s; texts are not drawn\n", font_path_.c_str());
        font_missing_logged_ = true;
    }
    fonts_.emplace(key, out);  // a failed open is remembered too, so it is not retried every frame
    return out;
}

// Clamps the size as render() does, so the height matches the drawn lines; 0 when the font could
// not be opened.
int TextCache::line_height(int pixel_size, bool bold) {
    pixel_size = std::clamp(pixel_size, kMinPixelSize, kMaxPixelSize);
    Font* f = font(pixel_size, bold);
    return f ? f->line_skip : 0;
}

TextTexture TextCache::render(const TextKeyView& key) {
    TextTexture out;
    const int size = std::clamp(key.pixel_size, kMinPixelSize, kMaxPixelSize);
    Font* f = font(size, key.bold);
    if (!f) return out;

    // Lines: at each '\n', and with a wrap width, words moved down where a line would overflow.
    std::vector<std::string_view> lines;
    const std::string_view text = key.text;
    // The <= lets empty text, or text after a final '\n', still make a line: "a\n" gives "a" and
    // "". The lines are views into key.text, not copies.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        if (key.wrap_width > 0) {
            while (f->width(para) > static_cast<float>(key.wrap_width)) {
                size_t cut = std::string_view::npos;
                // Finds the last space whose preceding text still fits. With a wrap width of 100
                // and "aaa bbb ccc" measuring 40, 85 and 130 at its word ends, the cut falls after
                // "bbb" and "ccc" starts the next line.
                for (size_t sp = para.find(' '); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
                    if (f->width(para.substr(0, sp)) > static_cast<float>(key.wrap_width)) break;
                    cut = sp;
                }
                if (cut == std::string_view::npos || cut == 0) break;  // one long word: it overflows
                lines.push_back(para.substr(0, cut));
                // The + 1 drops the space at the break, so it does not indent the next line.
                para.remove_prefix(cut + 1);
            }
        }
        lines.push_back(para);
        start = end + 1;
    }

    float widest = 0.0f;
    for (auto l : lines) widest = std::max(widest, f->width(l));
    // A single fitting line gets a tight texture: 79.3 pixels wide becomes 80, even with a wrap
    // width of 200. Several wrapped lines take the full 200, which gives the alignment below its
    // room.
    const bool one_line = lines.size() == 1 && (key.wrap_width <= 0 || widest <= static_cast<float>(key.wrap_width));
    int w = one_line ? static_cast<int>(std::ceil(widest)) : (key.wrap_width > 0 ? key.wrap_width : static_cast<int>(std::ceil(widest)));
    int h = f->line_skip * static_cast<int>(lines.size());
    // At least one pixel each way, so empty text still has a valid bitmap; whatever lies beyond
    // the upper limit is cut off by the bounds checks below.
    w = std::clamp(w, 1, kMaxTextureSide);
    h = std::clamp(h, 1, kMaxTextureSide);

    std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<uint8_t> glyph;
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::string_view line = lines[li];
        const float lw = f->width(line);
        float x = key.align == TextAlign::Center ? (static_cast<float>(w) - lw) * 0.5f
                  : key.align == TextAlign::Right ? static_cast<float>(w) - lw : 0.0f;
        // With an ascent of 19 and a line skip of 24 the baselines lie at rows 19, 43 and 67.
        const int baseline = f->ascent + f->line_skip * static_cast<int>(li);
        for (size_t i = 0; i < line.size();) {
            const uint32_t cp = next_code_point(line, i);
            size_t j = i;
            const uint32_t next = j < line.size() ? next_code_point(line, j) : 0;
            // The pen's fraction goes into the rasteriser and its whole part into ox: x = 10.25
            // draws with shift 0.25 from column 10. The box and bitmap calls must get the same
            // shift, or the glyph may not match its box.
            const float shift = x - std::floor(x);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBoxSubpixel(&f->info, static_cast<int>(cp), f->scale, f->scale, shift, 0.0f, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: nothing is drawn, but the pen still advances.
            if (gw > 0 && gh > 0) {
                glyph.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
                stbtt_MakeCodepointBitmapSubpixel(&f->info, glyph.data(), gw, gh, gw, f->scale, f->scale, shift, 0.0f, static_cast<int>(cp));
                const int ox = static_cast<int>(std::floor(x)) + x0, oy = baseline + y0;
                for (int gy = 0; gy < gh; ++gy) {
                    const int py = oy + gy;
                    if (py < 0 || py >= h) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px = ox + gx;
                        if (px < 0 || px >= w) continue;
                        uint8_t& a = alpha[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)];
                        // Neighbouring glyph boxes can overlap, so the stronger coverage wins;
                        // plain assignment would let one glyph's empty corner erase another's ink.
                        a = std::max(a, glyph[static_cast<size_t>(gy) * static_cast<size_t>(gw) + static_cast<size_t>(gx)]);
                    }
                }
            }
            x += f->advance(cp, next);
        }
    }

    ++renders_;
    // upload() is given only the size, so rgba_ has to be filled first. Each pixel gets the full
    // text colour, even where alpha is 0, and only alpha carries the shape: 0xFF8000 becomes 255,
    // 128, 0.
    rgba_.resize(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        rgba_[4 * i] = static_cast<uint8_t>(key.rgb >> 16);
        rgba_[4 * i + 1] = static_cast<uint8_t>(key.rgb >> 8);
        rgba_[4 * i + 2] = static_cast<uint8_t>(key.rgb);
        rgba_[4 * i + 3] = alpha[i];
    }
    return upload(w, h);
}

}  // namespace desktop
