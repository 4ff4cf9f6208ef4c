#pragma once
// Which window pixels an interface element hides behind opaque pixels: when one element hides
// the whole window (the fortune wheel's backdrop), the 3D view under it is not drawn at all.
// Header-only and free of GL calls, so the rules can be checked without a window.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "desktop/window/gl_renderer.h"
#include "desktop/window/pixel_rect.h"
#include "desktop/window/ui_images.h"
#include "engine/math/math.h"

namespace desktop {

// Whether every pixel of the RGBA picture inside [x0, x1) x [y0, y1) is opaque; false for an
// empty range.
inline bool all_opaque(const uint8_t* rgba, int width, int height, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width), y1 = std::min(y1, height);
    if (x1 <= x0 || y1 <= y0) return false;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3] != 255)
                return false;
    return true;
}

// The pixels that an image drawn over `corners` (window pixels: top-left, top-right,
// bottom-right, bottom-left) covers opaquely: none unless it is fully filled, its colour is
// opaque, its picture (null: a plain rectangle) is opaque where it is drawn, and it stands
// upright. A frame covers with its middle piece only, where that is drawn no smaller than its
// texels (smaller, the mip levels blend in the corners). `ui_size` is the drawn rectangle in UI
// pixels, `scale` window pixels per UI pixel.
inline PixelRect opaque_pixels(const std::array<engine::Vec2, 4>& corners, Rgba colour, float fill,
                               const UiImage* picture, engine::Vec2 ui_size, float scale) {
    if (fill < 1.0f || colour.a < 1.0f || (picture && !picture->opaque_middle)) return {};
    const auto& c = corners;
    constexpr float kUpright = 1e-3f;
    if (std::abs(c[0].y - c[1].y) > kUpright || std::abs(c[2].y - c[3].y) > kUpright ||
        std::abs(c[0].x - c[3].x) > kUpright || std::abs(c[1].x - c[2].x) > kUpright)
        return {};
    engine::Vec2 lo = glm::min(c[0], c[2]), hi = glm::max(c[0], c[2]);
    if (picture && picture->border > 0.0f && picture->ui_border > 0.0f) {
        const float inset = std::max(0.0f, std::min({picture->ui_border, 0.5f * ui_size.x, 0.5f * ui_size.y})) * scale;
        lo += inset;
        hi -= inset;
        const float texels_x = static_cast<float>(picture->width) - 2.0f * picture->border;
        const float texels_y = static_cast<float>(picture->height) - 2.0f * picture->border;
        if (hi.x - lo.x < texels_x || hi.y - lo.y < texels_y) return {};
    }
    return {static_cast<int>(std::ceil(lo.x)), static_cast<int>(std::ceil(lo.y)), static_cast<int>(std::floor(hi.x)),
            static_cast<int>(std::floor(hi.y))};
}

}  // namespace desktop
