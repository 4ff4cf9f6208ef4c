/*
 * Decodes PNG data in two stages. The path overload checks the file's size on disk, reads the file
 * whole and hands the bytes to the memory overload, which tests signature, length and header
 * before the costly decode. Both clear `out` first and fill it only on success, so a failed read
 * leaves an empty picture and a reason in `error`.
 */
#include "desktop/window/png_image.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <stb_image.h>

namespace desktop {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The decoder's reason for its last failure; some of its failures leave it empty.
std::string decoder_reason(const char* fallback) {
    const char* reason = stbi_failure_reason();
    return reason && *reason ? reason : fallback;
}

}  // namespace

bool read_png(const uint8_t* bytes, size_t size, PngPixels& out, std::string& error) {
    out = {};
    // The decoder reads many formats; files named .png are held to being PNGs.
    if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    // The decoder takes its length as an int, so the second test keeps the cast below from
    // overflowing, whatever the byte limit is set to.
    if (size > kMaxPngFileBytes || size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = fmt::format("larger than {} bytes", kMaxPngFileBytes);
        return false;
    }
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        error = decoder_reason("no readable header");
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxPngSide || h > kMaxPngSide) {
        error = fmt::format("{} x {} pixels, past the {} x {} a picture may have", w, h, kMaxPngSide, kMaxPngSide);
        return false;
    }
    // The final 4 asks for RGBA whatever the file stores, so a greyscale or RGB picture also fills
    // width * height * 4 bytes; `channels` only reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!pixels) {
        error = decoder_reason("cannot be decoded");
        return false;
    }
    out.width = w;
    out.height = h;
    // The decoder allocated these pixels, so its own free function travels with them as the
    // deleter.
    out.rgba = {pixels, stbi_image_free};
    return true;
}

bool read_png(const std::string& path, PngPixels& out, std::string& error) {
    out = {};
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "not found";
        return false;
    }
    // Tested before reading, so that an oversized file is never loaded into memory; the memory
    // overload tests again on the bytes actually read.
    if (size > kMaxPngFileBytes) {
        error = fmt::format("larger than {} bytes", kMaxPngFileBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return read_png(bytes.data(), bytes.size(), out, error);
}

}  // namespace desktop
