#pragma once
// PNG files decoded to RGBA for the GPU, the texture cache and the interface art alike. A PNG's
// pixels are compressed, so a file of a few hundred kilobytes may claim 16000 x 16000 pixels and
// take gigabytes to decode: the header's size is read first and a picture past the limits below
// is refused before anything is decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace desktop {

// Sides of a picture (pixels): 4096 x 4096 RGBA is 64 MB, past any texture or interface art
// the game ships (the largest is 800 x 800).
inline constexpr int kMaxPngSide = 4096;
// The file itself; a larger one is no asset of ours.
inline constexpr size_t kMaxPngFileBytes = size_t{64} << 20;

struct PngPixels {
    int width = 0;
    int height = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> rgba{nullptr, nullptr};  // width * height * 4 bytes
};

// Decodes a PNG file; false with `error` set when it is missing, not a PNG, larger than the
// limits or broken.
bool read_png(const std::string& path, PngPixels& out, std::string& error);
bool read_png(const uint8_t* bytes, size_t size, PngPixels& out, std::string& error);

}  // namespace desktop
