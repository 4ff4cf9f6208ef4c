// PNG files as textures and interface art read them.
#include <cstdint>
#include <string>

#include "desktop/window/png_image.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    desktop::PngPixels png;
    std::string error;
    if (!desktop::read_png(data, size, png, error)) {
        if (error.empty() || png.rgba) __builtin_trap();  // a refusal says why and hands out nothing
        return 0;
    }
    if (!png.rgba || png.width <= 0 || png.height <= 0 || png.width > desktop::kMaxPngSide ||
        png.height > desktop::kMaxPngSide)
        __builtin_trap();
    // The whole picture is there to upload: its last byte may be read.
    const size_t bytes = static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 4;
    volatile uint8_t last = png.rgba.get()[bytes - 1];
    (void)last;
    return 0;
}
