/*
 * Draws texts with SDL_ttf and owns the fonts it opens. render() clamps the size, takes the font
 * from font(), draws to an SDL surface and repacks that into rgba_, from which upload() makes the
 * texture. Each failure on that path yields texture 0, which get() stores like any other result,
 * so a failing text is not tried again while its entry lives. SDL_ttf has to be initialised before
 * the first font is opened.
 */
#include "desktop/window/text_cache.h"

#include <cstdio>

#include <SDL.h>
#include <SDL_ttf.h>

namespace desktop {

// Defined here so that the header needs no SDL_ttf types.
struct TextCache::Font {
    TTF_Font* ttf = nullptr;
};

TextCache::TextCache(std::string font_path) : font_path_(std::move(font_path)) {}

// Needs the GL context current and SDL_ttf not yet shut down, as it deletes textures and closes
// fonts.
TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
    for (auto& [key, f] : fonts_)
        if (f) {
            TTF_CloseFont(f->ttf);
            delete f;
        }
}

// Regular and bold at one size are two separately opened fonts, so the style is set once and never
// switched. The cache keeps ownership of the returned pointer, which is null if the font did not
// open.
TextCache::Font* TextCache::font(int pixel_size, bool bold) {
    const auto key = std::make_pair(pixel_size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* ttf = TTF_OpenFont(font_path_.c_str(), pixel_size);
    Font* f = ttf ? new Font{ttf} : nullptr;
    if (!f) {
        if (!font_missing_logged_)
            std::fprintf(stderr, "hauler: cannot open font %s (%s); texts are not drawn\n", font_path_.c_str(),
                         TTF_GetError());
        font_missing_logged_ = true;
    } else if (bold) {
        TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
    }
    fonts_.emplace(key, f);  // a failed open is remembered too, so it is not retried every frame
    return f;
}

int TextCache::line_height(int pixel_size, bool bold) {
    // The same clamp as in render(), so the height belongs to the font actually drawn: size 2 is
    // measured at 4.
    if (pixel_size < kMinPixelSize) pixel_size = kMinPixelSize;
    if (pixel_size > kMaxPixelSize) pixel_size = kMaxPixelSize;
    Font* f = font(pixel_size, bold);
    return f ? TTF_FontLineSkip(f->ttf) : 0;
}

TextTexture TextCache::render(const TextKeyView& key) {
    TextTexture out;
    int size = key.pixel_size;
    if (size < kMinPixelSize) size = kMinPixelSize;
    if (size > kMaxPixelSize) size = kMaxPixelSize;
    Font* font_at_size = font(size, key.bold);
    if (!font_at_size) return out;
    TTF_Font* f = font_at_size->ttf;

    // SDL_ttf wants a terminated string; the view may point into a longer buffer.
    const std::string text(key.text);
    // The alignment is state of the shared font, and the previous text of this size may have left
    // another one.
    switch (key.align) {
        case TextAlign::Left: TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_LEFT); break;
        case TextAlign::Center: TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER); break;
        case TextAlign::Right: TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_RIGHT); break;
    }
    // The casts keep the low byte: 0xFF8000 gives 255, 128, 0.
    const SDL_Color fg{static_cast<Uint8>(key.rgb >> 16), static_cast<Uint8>(key.rgb >> 8),
                       static_cast<Uint8>(key.rgb), 255};
    // A wrapped render is as wide as the wrap width; a line that fits is rendered tight, so
    // its texture is only as big as the text and the caller places it by the alignment.
    int line_w = 0, line_h = 0;
    // With a wrap width of 200, a 150 pixel line is rendered tight and a 260 pixel one wrapped. A
    // newline also takes the wrapped call, as the plain one does not break lines.
    const bool one_line = text.find('\n') == std::string::npos &&
                          TTF_SizeUTF8(f, text.c_str(), &line_w, &line_h) == 0 &&
                          (key.wrap_width <= 0 || line_w <= key.wrap_width);
    // A wrap of 0 breaks at newlines only; a negative width must not reach the cast, where it
    // would become huge.
    const Uint32 wrap = key.wrap_width > 0 ? static_cast<Uint32>(key.wrap_width) : 0;
    SDL_Surface* surface = one_line ? TTF_RenderUTF8_Blended(f, text.c_str(), fg)
                                    : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), fg, wrap);
    if (!surface) return out;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        // Freed before the null check, so a failed conversion leaks nothing.
        SDL_FreeSurface(surface);
        surface = converted;
        if (!surface) return out;
    }
    ++renders_;
    SDL_LockSurface(surface);
    rgba_.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4);
    argb8888_to_rgba(surface->pixels, surface->w, surface->h, surface->pitch, rgba_.data());
    SDL_UnlockSurface(surface);

    // Copied out because the surface is gone by the time upload() runs.
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    return upload(w, h);
}

}  // namespace desktop
