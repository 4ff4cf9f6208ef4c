/*
 * Reads a width by height block of pixels from the framebuffer bound for reading and saves it as
 * an image, so it needs a current GL context with the finished picture still in that buffer. The
 * rows are turned top-down once, then go to SDL for a .bmp path and to stb as PNG for any other. A
 * failure returns false with the reason in error.
 */
#include "desktop/window/screenshot.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <SDL.h>
#include "desktop/window/gl.h"
#include <stb_image_write.h>

namespace desktop {

namespace {

bool ends_with_bmp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // Folds ASCII capitals, so .BMP matches too.
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".bmp";
}

bool write_bmp(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error) {
    // The surface borrows the pixels, so rgb must outlive it; SDL_FreeSurface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb.data()), width, height, 24,
                                                        width * 3, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

bool save_screenshot(const std::string& path, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the window has no size";
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
    while (glGetError() != GL_NO_ERROR) {
    }  // an error left by earlier drawing is not this read's
    // Packs rows without padding: at GL's default alignment of 4, a width of 5 would take 16 bytes
    // a row instead of 15, skewing the picture and overrunning the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        error = "cannot read the window's pixels";
        return false;
    }
    // GL rows run bottom-up; image files top-down.
    std::vector<uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    flipped.data() + static_cast<size_t>(y) * row);
    if (ends_with_bmp(path)) return write_bmp(path, width, height, flipped, error);
    if (stbi_write_png(path.c_str(), width, height, 3, flipped.data(), static_cast<int>(row)) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace desktop
