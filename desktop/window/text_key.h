#pragma once
// The pure parts of the text cache: the key a rendered text is found by, and the pixel
// conversion from SDL_ttf's output to what GL uploads. Header-only and free of SDL and GL.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace desktop {

enum class TextAlign : uint8_t { Left, Center, Right };

// Everything that changes the pixels of a rendered text. The colour's alpha is not part of it:
// it is applied as a tint when drawing, so a fading label is rendered once.
template <class Str>
struct BasicTextKey {
    Str text;
    int pixel_size = 0;
    uint32_t rgb = 0;       // 0xRRGGBB
    int wrap_width = 0;     // pixels; 0 renders one line per newline-separated line
    TextAlign align = TextAlign::Left;
    bool bold = false;
};

using TextKey = BasicTextKey<std::string>;
using TextKeyView = BasicTextKey<std::string_view>;

// Lets the cache look a text up by a view, so that an unchanged label allocates nothing.
struct TextKeyHash {
    using is_transparent = void;
    template <class S>
    size_t operator()(const BasicTextKey<S>& k) const {
        size_t h = std::hash<std::string_view>{}(std::string_view(k.text));
        auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(static_cast<uint64_t>(static_cast<uint32_t>(k.pixel_size)));
        mix(k.rgb);
        mix(static_cast<uint64_t>(static_cast<uint32_t>(k.wrap_width)));
        mix((static_cast<uint64_t>(k.align) << 1) | (k.bold ? 1u : 0u));
        return h;
    }
};

struct TextKeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const BasicTextKey<A>& a, const BasicTextKey<B>& b) const {
        return a.pixel_size == b.pixel_size && a.rgb == b.rgb && a.wrap_width == b.wrap_width &&
               a.align == b.align && a.bold == b.bold && std::string_view(a.text) == std::string_view(b.text);
    }
};

inline TextKey own(const TextKeyView& v) {
    return TextKey{std::string(v.text), v.pixel_size, v.rgb, v.wrap_width, v.align, v.bold};
}

// 0..1 colour channels packed as 0xRRGGBB (rounded, clamped).
inline uint32_t pack_rgb(float r, float g, float b) {
    auto channel = [](float c) -> uint32_t {
        c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
        return static_cast<uint32_t>(c * 255.0f + 0.5f);
    };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// SDL's ARGB8888 is a native-endian 32-bit 0xAARRGGBB per pixel, rows `pitch_bytes` apart;
// GL's RGBA / UNSIGNED_BYTE wants the bytes R, G, B, A in memory. `dst` holds width*height*4
// tightly packed bytes.
inline void argb8888_to_rgba(const void* src, int width, int height, int pitch_bytes, uint8_t* dst) {
    const auto* row = static_cast<const uint8_t*>(src);
    for (int y = 0; y < height; ++y, row += pitch_bytes) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = 0;
            std::memcpy(&p, row + 4 * x, sizeof p);
            *dst++ = static_cast<uint8_t>(p >> 16);
            *dst++ = static_cast<uint8_t>(p >> 8);
            *dst++ = static_cast<uint8_t>(p);
            *dst++ = static_cast<uint8_t>(p >> 24);
        }
    }
}

}  // namespace desktop
